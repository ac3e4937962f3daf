// The switches and bookkeeping of one evaluation: which channels need transforms, what the
// validity reports, the reference record's caches and the targets' state after a node read.
#include <gtest/gtest.h>

#include <algorithm>

#include "frames/target_caching.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::Raised;
using fixtures::TestScene;

// The cast is unchecked, so the node must hold a TriObject, as those from AddMeshNode do here. The
// mesh is returned by reference: a write through it changes what the next read of the node finds.
Mesh& NodeMesh(INode* node) { return static_cast<TriObject*>(node->GetObjectRef())->GetMesh(); }

// Raised and pushed along the surface, so that frame coordinates differ from object space.
Mesh Sculpt(const Mesh& base) {
  Mesh m = base;
  // Even vertices move by (0.3, 0, 0.5) and odd ones by (0.3, -0.2, 0.5). The offset differs
  // between neighbours, so a mix-up of vertices or of frame axes cannot cancel out.
  for (int k = 0; k < m.getNumVerts(); ++k) m.verts[k] += Point3(0.3f, -0.2f * static_cast<float>(k % 2), 0.5f);
  return m;
}

// Walks the expected mesh's vertices, so the output must have at least as many. The tolerance
// allows for the rounding of an offset carried into a frame and back.
void ExpectMeshNear(const Mesh& out, const Mesh& expected, const char* label) {
  for (int k = 0; k < expected.getNumVerts(); ++k) {
    EXPECT_NEAR(out.verts[k].x, expected.verts[k].x, 1e-5f) << label << " vertex " << k;
    EXPECT_NEAR(out.verts[k].y, expected.verts[k].y, 1e-5f) << label << " vertex " << k;
    EXPECT_NEAR(out.verts[k].z, expected.verts[k].z, 1e-5f) << label << " vertex " << k;
  }
}

// Compares whole lines, so the text passed in must include its trailing newline.
int Count(const std::vector<std::wstring>& lines, const std::wstring& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(MorphFlagsTest, TargetMorphModeOneRebuildsTheChannelFrames) {
  // Through the channel frames, a surface-space offset on an undeformed mesh lands exactly
  // on the target; the target's own morph mode is enough to ask for those frames.
  const Mesh base = fixtures::Cylinder(6, 3, 1.0f, 2.0f);
  TestScene s(base);
  // The channel's own MorphMode is left alone, so the frames can be asked for by the target's
  // setting alone.
  s.AddChannel({s.AddMeshNode(L"t", Sculpt(base))})->ProgTargs[0]->localMorphMode = 1;
  s.SetChannelInt(param::MorphType, 0, 1);
  ExpectMeshNear(s.Evaluate(), Sculpt(base), "localMorphMode 1");
}

TEST(ValidityTest, LiveTargetsBringTheirObjectValidity) {
  for (int cacheMe : {1, 0}) {
    TestScene s(fixtures::Grid(2, 2));
    INode* node = s.AddMeshNode(L"t", Raised(fixtures::Grid(2, 2), 1.0f));
    // Time 5 lies inside this interval, so the live target is valid when asked and what narrows
    // the answer is its range. A cached target no longer depends on the node, and the answer stays
    // FOREVER.
    node->GetObjectRef()->SetChannelValidity(GEOM_CHAN_NUM, Interval(0, 10));
    s.AddChannel({node})->ProgTargs[0]->cacheMe = cacheMe;
    EXPECT_EQ(s.mod->LocalValidity(5), cacheMe ? FOREVER : Interval(0, 10)) << cacheMe;
  }
}

TEST(StackTransformStageTest, MapAlgorithmsCheckTheStackMapChannel) {
  // The reference has its map channel; the stack's is another one, which the mesh lacks.
  for (int algorithm : {0, 3, 2}) {
    const Mesh base = fixtures::Grid(2, 2);
    TestScene s(base);
    s.Params().SetValue(param::SurfaceAlgorithm, 0, algorithm);
    s.Params().SetValue(param::StackMapChannel, 0, 7);
    s.AddChannel({s.AddMeshNode(L"t", Raised(base, 1.0f))});
    // Algorithm 2 is the control: it does not use the map channel, so the same missing channel 7
    // must neither stop the evaluation nor produce a statement.
    const bool aborts = algorithm != 2;
    EXPECT_EQ(s.Evaluate().verts[0].z, aborts ? 0.0f : 1.0f) << algorithm;
    // The whole list is compared, so a second message or an unrelated one fails as well.
    EXPECT_EQ(TestScene::Statements(),
              aborts ? std::vector<std::wstring>{L"kvstruct.updateFeedback \"Stack Mesh Mapping Channel Invalid\" type:#error"}
                     : std::vector<std::wstring>{})
        << algorithm;
  }
}

TEST(TargetSourcesTest, MapAlgorithmsCheckEachChannelsMapChannel) {
  // Channel 0's map channel exists; channel 1 names one the mesh lacks. The map-based
  // algorithms abort the whole evaluation there, channel 0's offset included.
  for (int algorithm : {0, 3, 2}) {
    const Mesh base = fixtures::Grid(2, 2);
    TestScene s(base);
    s.Params().SetValue(param::SurfaceAlgorithm, 0, algorithm);
    s.AddChannel({s.AddMeshNode(L"ok", Raised(base, 1.0f))});
    s.AddChannel({s.AddMeshNode(L"bad", Raised(base, 1.0f))});
    s.SetChannelInt(param::MapChannel, 0, 1);
    s.SetChannelInt(param::MapChannel, 1, 7);
    const bool aborts = algorithm != 2;
    // Both channels raise the vertex by 1, so a full evaluation gives 2. A result of 1 would mean
    // that the abort had kept what channel 0 had already added.
    EXPECT_EQ(s.Evaluate().verts[0].z, aborts ? 0.0f : 2.0f) << algorithm;
    EXPECT_EQ(TestScene::Statements(),
              aborts ? std::vector<std::wstring>{L"kvstruct.updateFeedback \"Target Mesh Mapping Channel Invalid\" type:#error"}
                     : std::vector<std::wstring>{})
        << algorithm;
  }
}

TEST(ReferenceStageTest, ModifierCopyIsRefreshedOnlyWhenItsCountDiffers) {
  TestScene s(fixtures::Grid(2, 2));
  s.Evaluate();
  // Held by reference across the evaluations below, which relies on the modifier refilling this
  // object and not replacing it.
  vLocalMeshData& copy = *s.mod->modifierReferenceCopy;
  ASSERT_EQ(copy.referenceCache.vec(), s.Record()->referenceCache.vec());
  // The content is now wrong but the count still 4, so the next evaluation must leave the entry as
  // it is: the comparison is by count, not by value.
  copy.referenceCache.Mutable()[0] = Point3(9, 9, 9);
  s.Evaluate();
  EXPECT_EQ(copy.referenceCache[0], Point3(9, 9, 9));
  // A count of 2 against the record's 4 triggers the refresh. The weights are emptied too, to show
  // that the whole copy is taken again and not just the positions.
  copy.referenceCache.SetCount(2);
  copy.selectionWeights.ZeroCount();
  s.Evaluate();
  EXPECT_EQ(copy.referenceCache.vec(), s.Record()->referenceCache.vec());
  EXPECT_EQ(copy.selectionWeights.vec(), s.Record()->selectionWeights.vec());
  EXPECT_EQ(copy.uDominantTransforms.Count(), 4);
  EXPECT_EQ(copy.cachedVertexCount, 4);
}

TEST(ReferenceStageTest, UpEdgeLineForTablesOfAnotherCount) {
  const std::wstring line = L"Triggering  recache of the cachedWhichEdgeIsClosestToUp due to data being missing\n";
  TestScene s(fixtures::Grid(3, 3));
  s.Params().SetValue(param::SurfaceAlgorithm, 0, 5);
  s.Evaluate();
  EXPECT_EQ(Count(TestScene::Listener(), line), 1);  // empty before the first caching
  TestScene::ClearLogs();
  s.Evaluate();
  EXPECT_EQ(Count(TestScene::Listener(), line), 0);
  // Four entries against the grid's 9 vertices: a table that is filled but of the wrong size must
  // count as missing data, just like an empty one.
  s.Record()->upEdgeVertex.SetCount(4);
  s.Evaluate();
  EXPECT_EQ(Count(TestScene::Listener(), line), 1);
}

TEST(ReferenceStageTest, CachingChoosesTheUpEdgesAgain) {
  TestScene s(fixtures::Grid(3, 3));
  s.Params().SetValue(param::SurfaceAlgorithm, 0, 5);
  s.Evaluate();
  vLocalMeshData& rec = *s.Record();
  // Copies, not references, because the tables are overwritten below before they are compared.
  const std::vector<int> vertex = rec.upEdgeVertex.vec(), neighbour = rec.upEdgeNeighbour.vec();
  // Rows are 3 vertices long, so vertex 3 is the one directly above vertex 0.
  ASSERT_EQ(neighbour[0], 3);  // straight up the grid
  // The tables keep their size and hold wrong edges, so the check on the count does not fire. Only
  // the requested caching can bring the right ones back.
  rec.upEdgeVertex.Fill(0);
  rec.upEdgeNeighbour.Fill(1);
  rec.recacheRequested = 1;
  s.Evaluate();
  EXPECT_EQ(rec.upEdgeVertex.vec(), vertex);
  EXPECT_EQ(rec.upEdgeNeighbour.vec(), neighbour);
}

TEST(TargetSourcesTest, FirstChannelsReCacheSelectionDecidesForEveryChannel) {
  // The second channel holds one target (read by the single-target path) or two (read by
  // the progressive path's target caching).
  for (int targets : {1, 2}) {
    TestScene s(fixtures::Grid(2, 2));
    INode* a = s.AddMeshNode(L"a", Raised(fixtures::Grid(2, 2), 1.0f));
    INode* b = s.AddMeshNode(L"b", Raised(fixtures::Grid(2, 2), 1.0f));
    s.AddChannel({a});
    std::vector<INode*> nodes = {b};
    if (targets == 2) nodes.push_back(s.AddMeshNode(L"b2", Raised(fixtures::Grid(2, 2), 2.0f)));
    vLocalMeshData* second = s.AddChannel(nodes)->ProgTargs[0];
    s.Evaluate();
    // Starting from zero weights makes the later change visible: the node's vertex 1 is selected
    // after this first caching, and the stored weights do not yet know of it.
    ASSERT_EQ(second->selectionWeights.vec(), std::vector<float>(4, 0.0f)) << targets;
    NodeMesh(b).vertSel.Set(1);
    struct Case {
      int first, second;
      std::vector<float> weights;
    };
    // The order matters. The first case must find the old zero weights still in place; run second,
    // it would find the 1 that the other case stores and prove nothing.
    for (const Case& c : {Case{0, 1, {0, 0, 0, 0}}, Case{1, 0, {0, 1, 0, 0}}}) {
      s.SetChannelInt(param::ReCacheSelectionEnable, 0, c.first);
      s.SetChannelInt(param::ReCacheSelectionEnable, 1, c.second);
      // Asked for again in each case, because a successful read clears the request and without one
      // the cached target would be used.
      second->recacheRequested = 1;
      s.Evaluate();
      EXPECT_EQ(second->selectionWeights.vec(), c.weights) << targets << " targets, " << c.first << c.second;
    }
  }
}

TEST(TargetSourcesTest, NodeReadInitialisesTheMaskOnceAndClearsTheRequest) {
  TestScene s(fixtures::Grid(2, 2));
  vLocalMeshData* fresh = s.AddChannel({s.AddMeshNode(L"a", Raised(fixtures::Grid(2, 2), 1.0f))})->ProgTargs[0];
  vLocalMeshData* painted = s.AddChannel({s.AddMeshNode(L"b", Raised(fixtures::Grid(2, 2), 1.0f))})->ProgTargs[0];
  // The mask and its vertex count are set together, matching the mesh's 4 vertices, so the read
  // takes the target as already painted. The other target has no mask and gets one filled with 1.
  painted->paintMask = {0.5f, 0.5f, 0.5f, 0.5f};
  painted->paintMaskVertexCount = 4;
  fresh->recacheRequested = painted->recacheRequested = 1;
  s.Evaluate();
  EXPECT_EQ(fresh->paintMask.vec(), std::vector<float>(4, 1.0f));
  EXPECT_EQ(fresh->paintMaskVertexCount, 4);
  EXPECT_EQ(painted->paintMask.vec(), std::vector<float>(4, 0.5f));
  EXPECT_EQ(fresh->recacheRequested, 0);
  EXPECT_EQ(painted->recacheRequested, 0);
}

TEST(TargetCachingTest, SuccessfulReadClearsTheRequest) {
  TestScene s(fixtures::Grid(2, 2));
  vLocalMeshData* t = s.AddChannel({s.AddMeshNode(L"t", Raised(fixtures::Grid(2, 2), 1.0f))})->ProgTargs[0];
  t->recacheRequested = 1;
  Point3 p;
  float w = 0.0f;
  // Calls the caching directly, without an evaluation around it, so the cleared request can be put
  // down to CacheTargetData itself and not to a later stage.
  ASSERT_TRUE(CacheTargetData(*s.mod, 0, 0, *t, 0, 4, p, w));
  EXPECT_EQ(t->recacheRequested, 0);
}

}  // namespace
