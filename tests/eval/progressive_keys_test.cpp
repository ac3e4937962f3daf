// How a progressive channel builds its keys: where each target's data comes from at vertex 0
// and later, and how selections, masks and multipliers shape the keys and the result.
#include <gtest/gtest.h>

#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::Raised;
using fixtures::TestScene;

Mesh& NodeMesh(INode* node) { return static_cast<TriObject*>(node->GetObjectRef())->GetMesh(); }

// A 3x3 grid with targets raised by the given heights; the curve maps frames 0..200 to 0..2,
// so a weight w gives the progression w.
struct Progressive {
  Progressive(const std::vector<float>& heights, float weight, const Mesh& base = fixtures::Grid(3, 3)) : s(base) {
    for (size_t i = 0; i < heights.size(); ++i)
      nodes.push_back(s.AddMeshNode(L"t" + std::to_wstring(i), Raised(base, heights[i])));
    channel = s.AddChannel(nodes, weight);
    s.Params().SetKey(param::ProgressionCurve, 0, 0, 0.0f);
    s.Params().SetKey(param::ProgressionCurve, 0, 200 * TICKS_PER_FRAME, 2.0f);
  }
  vLocalMeshData& Target(int i) { return *channel->ProgTargs[i]; }
  std::vector<float> Z() {
    const Mesh& out = s.Evaluate();
    std::vector<float> z;
    for (int k = 0; k < out.getNumVerts(); ++k) z.push_back(out.verts[k].z);
    return z;
  }
  TestScene s;
  std::vector<INode*> nodes;
  kVaneLocalData* channel;
};

// A mesh with a vertex selection and soft-selection values (vertices not listed weigh 0).
Mesh WithSoftSelection(Mesh m, const std::vector<int>& selected, const std::vector<std::pair<int, float>>& soft) {
  m.selLevel = MESH_VERTEX;
  for (int v : selected) m.vertSel.Set(v);
  if (!soft.empty()) {
    m.setVDataSupport(VDATA_SELECT);
    for (int k = 0; k < m.getNumVerts(); ++k) m.vertexFloat(VDATA_SELECT)[k] = 0.0f;
    for (auto [v, w] : soft) m.vertexFloat(VDATA_SELECT)[v] = w;
  }
  return m;
}

TEST(ProgressiveKeySourceTest, VertexZeroDecidesEveryKeyOfItsWindow) {
  // Target 0 can be read from nowhere; target 1 still asks for a recache and gets it.
  Progressive p({1.0f, 2.0f}, 0.5f);
  vLocalMeshData& stale = p.Target(1);
  p.s.mod->ReplaceReference(p.s.mod->TargetReferenceIndex(0, 0), nullptr);
  stale.cachedVertexCount = 9;
  stale.referenceCache = Raised(fixtures::Grid(3, 3), 7.0f).verts.tab();
  stale.recacheRequested = 1;
  p.Z();
  EXPECT_EQ(stale.recacheRequested, 0);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(stale.referenceCache[k].z, 2.0f) << k;
}

TEST(ProgressiveKeySourceTest, RecacheShowsAtVertexZeroToo) {
  Progressive p({1.0f, 2.0f}, 1.0f);
  p.Z();
  NodeMesh(p.nodes[1]) = Raised(fixtures::Grid(3, 3), 5.0f);
  EXPECT_EQ(p.Z(), std::vector<float>(9, 2.0f));  // cached: the edit does not show
  p.Target(1).recacheRequested = 1;
  EXPECT_EQ(p.Z(), std::vector<float>(9, 5.0f));
}

TEST(ProgressiveKeySourceTest, FailedReadAtVertexZeroKeepsTheOldCacheLikeEveryVertex) {
  // Target 0 is read at every evaluation; once its node gains a vertex the read fails and
  // its old cache stays in use at every vertex, vertex 0 included (not pulled to the origin).
  Progressive p({1.0f, 2.0f}, 0.5f, Raised(fixtures::Grid(3, 3), 3.0f));  // p = 0.5 sits on target 0
  p.Target(0).cacheMe = 0;
  EXPECT_EQ(p.Z(), std::vector<float>(9, 4.0f));
  NodeMesh(p.nodes[0]) = fixtures::Grid(3, 4);
  TestScene::ClearLogs();
  EXPECT_EQ(p.Z(), std::vector<float>(9, 4.0f));
  EXPECT_EQ(TestScene::Listener(), std::vector<std::wstring>{L"Target 0 does not match vert count\n"});
}

TEST(ProgressiveKeySourceTest, FailedReadWithoutCacheLeavesVerticesInPlace) {
  const Mesh base = Raised(fixtures::Grid(3, 3), 3.0f);
  Progressive p({1.0f, 2.0f}, 0.5f, base);
  NodeMesh(p.nodes[0]) = fixtures::Grid(3, 4);
  const Mesh& out = p.s.Evaluate();
  for (int k = 0; k < 9; ++k) EXPECT_EQ(out.verts[k], base.verts[k]) << k;
}

TEST(ProgressiveKeyTest, MultiplierScalesTheKeyAwayFromTheReference) {
  Progressive p({1.0f, 2.0f}, 0.5f);  // on target 0
  p.Target(0).progTargetMultiplier = 2.0f;
  const Mesh& out = p.s.Evaluate();
  const Mesh base = fixtures::Grid(3, 3);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(out.verts[k], base.verts[k] + Point3(0, 0, 2)) << k;
}

TEST(ProgressiveKeyTest, ReferenceKeyTakesTheFirstTargetsWeight) {
  // Halfway between the reference and target 0: the interpolated selection weight is the
  // mean of the reference key's weight (target 0's) and target 0's.
  Progressive p({1.0f, 2.0f}, 0.25f);
  p.s.SetChannelInt(param::UseTargetSelection, 0, 1);
  p.Z();
  p.Target(0).selectionWeights.Mutable().Fill(0.5f);
  p.Target(1).selectionWeights.Mutable().Fill(1.0f);
  EXPECT_EQ(p.Z(), std::vector<float>(9, 0.25f));
  p.s.SetChannelInt(param::UseTargetSelection, 0, -1);
  EXPECT_EQ(p.Z(), std::vector<float>(9, 0.25f));  // 1 - 0.5
  p.Target(0).selectionWeights.Mutable().Fill(0.25f);
  EXPECT_EQ(p.Z(), std::vector<float>(9, 0.375f));  // 0.5 * (1 - 0.25)
}

TEST(ProgressiveKeyTest, MasksMoveTheProgressionOrScaleTheOffset) {
  // Vertex 1 has the stack amount 0.25. With maskThroughProg 1 it moves the progression
  // (0.25: halfway to target 0, raised 1); with 0 it scales the offset of the full weight
  // (target 1, raised 4).
  const Mesh base = WithSoftSelection(fixtures::Grid(3, 3), {0}, {{1, 0.25f}});
  for (int through : {1, 0}) {
    Progressive p({1.0f, 4.0f}, 1.0f, base);
    p.s.SetChannelInt(param::UseStackSelection, 0, 1);
    p.channel->maskThroughProg = static_cast<float>(through);
    const std::vector<float> z = p.Z();
    EXPECT_EQ(z[0], 4.0f) << through;
    EXPECT_EQ(z[1], through ? 0.5f : 1.0f) << through;
    EXPECT_EQ(z[2], 0.0f) << through;  // soft value 0: skipped
  }
}

TEST(ProgressiveKeyTest, MapMovesTheProgressionThroughTheMask) {
  // Map channel 1 holds x / 2: vertex 1 (x = 1) has e = 0.5.
  for (int through : {1, 0}) {
    Progressive p({1.0f, 4.0f}, 1.0f);
    p.s.SetChannelInt(param::UseMap, 0, 1);
    p.s.SetChannelInt(param::WhichMap, 0, 1);
    p.channel->maskThroughProg = static_cast<float>(through);
    const std::vector<float> z = p.Z();
    EXPECT_EQ(z[0], 0.0f) << through;  // e = 0
    EXPECT_EQ(z[1], through ? 1.0f : 2.0f) << through;
    EXPECT_EQ(z[2], 4.0f) << through;
  }
}

TEST(ProgressiveKeyTest, StackSelectionWithoutSoftValuesSkipsUnselectedVertices) {
  const Mesh base = WithSoftSelection(fixtures::Grid(3, 3), {0, 4}, {});
  for (int use : {1, 0}) {
    Progressive p({1.0f, 2.0f}, 1.0f, base);
    p.s.SetChannelInt(param::UseStackSelection, 0, use);
    const std::vector<float> z = p.Z();
    for (int k = 0; k < 9; ++k) EXPECT_EQ(z[static_cast<size_t>(k)], use && k != 0 && k != 4 ? 0.0f : 2.0f) << use << " " << k;
  }
}

TEST(ProgressiveKeyTest, ReferenceSelectionScalesOrInverts) {
  struct Case {
    int use;
    float zFull, zHalf, zNone;
  };
  for (const Case c : {Case{1, 2.0f, 1.0f, 0.0f}, Case{-1, 0.0f, 1.0f, 2.0f}, Case{0, 2.0f, 2.0f, 2.0f}}) {
    Progressive p({1.0f, 2.0f}, 1.0f);
    p.s.SetChannelInt(param::UseReferenceSelection, 0, c.use);
    p.Z();
    p.s.Record()->selectionWeights = {1.0f, 0.5f, 0.0f, 0, 0, 0, 0, 0, 0};
    const std::vector<float> z = p.Z();
    EXPECT_EQ(z[0], c.zFull) << c.use;
    EXPECT_EQ(z[1], c.zHalf) << c.use;
    EXPECT_EQ(z[2], c.zNone) << c.use;
  }
}

TEST(ProgressiveKeyTest, CurveTimeIsTruncatedToWholeTicks) {
  // The curve steps from 0 to 1 within the first tick; a weight that lands 0.6 ticks in
  // still reads the value at tick 0.
  Progressive p({1.0f, 2.0f}, 0.6f / (TICKS_PER_FRAME * 100.0f));
  p.s.Params().SetKey(param::ProgressionCurve, 0, 1, 1.0f);
  EXPECT_EQ(p.Z(), std::vector<float>(9, 0.0f));
  p.s.SetChannelFloat(param::WeightList, 0, 1.5f / (TICKS_PER_FRAME * 100.0f));
  EXPECT_EQ(p.Z(), std::vector<float>(9, 2.0f));
}

TEST(ProgressiveKeyTest, FirstWindowKeyBlendsItsPaintTowardTheReference) {
  // Three targets, progression 0.75: the window is keys 0, 1, 2 and the vertex sits a quarter
  // of the way from target 1 to target 2. With MaskTargetToBase, target 1 blends toward the window's first
  // key, target 0, whose own paint blends it toward the reference.
  Progressive p({1.0f, 2.0f, 4.0f}, 0.75f);
  p.s.SetChannelInt(param::MaskTargetToBase, 0, 1);
  p.Z();
  for (int i : {0, 1}) {
    p.Target(i).localUsePaint = 1;
    p.Target(i).paintMask.Mutable().Fill(0.5f);
  }
  // key 0: 0.5; key 1: 0.5 * 2 + 0.5 * 0.5 = 1.25; then a quarter of the way to 4.
  for (float z : p.Z()) EXPECT_NEAR(z, 1.9375f, 1e-5f);
  p.s.SetChannelInt(param::MaskTargetToBase, 0, 0);
  // key 1 blends toward the previous key, key 0 (0.5): 1.25 again; unpaint key 0 to see it.
  p.Target(0).localUsePaint = 0;
  for (float z : p.Z()) EXPECT_NEAR(z, 2.125f, 1e-5f);
}

}  // namespace
