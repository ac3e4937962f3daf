#include <gtest/gtest.h>

#include <vector>

#include "host/poly_object.h"
#include "host/scene.h"
#include "paint/blur_edge_list.h"
#include "paint/blur_passes.h"
#include "paint/mask_blur.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

// A strip of two quads, the same vertex numbering as fixtures::Grid(3, 2):
//   3---4---5
//   |   |   |
//   0---1---2
MNMesh QuadStrip() {
  MNMesh m;
  for (int i = 0; i < 6; ++i) m.NewVert({static_cast<float>(i % 3), static_cast<float>(i / 3), 0});
  m.NewFace({0, 1, 4, 3});
  m.NewFace({1, 2, 5, 4});
  m.FillInMesh();
  return m;
}

const Tab<float> kSpike = {1, 0, 0, 0, 0, 0};

// One pass with m = 0.5 from a spike at vertex 0: v0 = 1 + 0.5 * (-1 - 1) / 2,
// v1 = 0.5 * 1 / 3 (neighbours 0, 2, 4), v3 = 0.5 * 1 / 2.
void ExpectOnePassOfSpike(const Tab<float>& r) {
  ASSERT_EQ(r.Count(), 6);
  EXPECT_FLOAT_EQ(r[0], 0.5f);
  EXPECT_FLOAT_EQ(r[1], 1.0f / 6.0f);
  EXPECT_FLOAT_EQ(r[2], 0.0f);
  EXPECT_FLOAT_EQ(r[3], 0.25f);
  EXPECT_FLOAT_EQ(r[4], 0.0f);
  EXPECT_FLOAT_EQ(r[5], 0.0f);
}

TEST(BlurPassesTest, NoPassesOrZeroMultiplierLeaveValuesUnchanged) {
  kelvane mod;
  BuildBlurEdgeListPoly(mod, QuadStrip());
  const Tab<float> input = {0.3f, -2.0f, 7.5f, 0.0f, 1.0f, 0.125f};
  for (const auto& [passes, m] : std::vector<std::pair<int, float>>{{0, 0.2f}, {-3, 0.2f}, {10, 0.0f}}) {
    Tab<float> v = input;
    RunBlurPasses(mod.blurValence, mod.blurEdges, v, passes, m);
    EXPECT_EQ(v, input) << passes << " " << m;
  }
}

TEST(BlurPassesTest, ConstantValuesStayConstant) {
  kelvane mod;
  BuildBlurEdgeListTri(mod, fixtures::Grid(5, 4));
  for (int passes : {1, 7, 100}) {
    Tab<float> v;
    v.SetCount(20);
    v.Fill(0.37f);
    RunBlurPasses(mod.blurValence, mod.blurEdges, v, passes, 0.6f);
    for (float x : v) EXPECT_NEAR(x, 0.37f, 1e-6f) << passes;
  }
}

TEST(BlurPassesTest, OnePassOnAStripMatchesTheHandComputedValues) {
  kelvane mod;
  BuildBlurEdgeListPoly(mod, QuadStrip());
  Tab<float> v = kSpike;
  RunBlurPasses(mod.blurValence, mod.blurEdges, v, 1, 0.5f);
  ExpectOnePassOfSpike(v);
}

TEST(BlurPassesTest, NonPositiveValencesAndOutsideEdgesAreSkipped) {
  // Vertex 0 has no usable divisor: only vertex 1's terms apply. The edges naming vertex
  // 5 or -1 lie outside the values and are skipped.
  const Tab<int32_t> valence = {0, 1};
  const Tab<BlurEdge> edges = {{0, 1}, {1, 5}, {-1, 0}};
  Tab<float> v = {1.0f, 0.0f};
  RunBlurPasses(valence, edges, v, 1, 0.5f);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], 0.5f);
  // A valence list shorter than the values counts as no divisor.
  Tab<float> w = {1.0f, 0.0f, 3.0f};
  RunBlurPasses(valence, Tab<BlurEdge>{{1, 2}}, w, 1, 0.5f);
  EXPECT_EQ(w[1], 1.5f);  // 0 + 0.5 * (3 - 0) / 1
  EXPECT_EQ(w[2], 3.0f);
}

TEST(BlurScalarsTest, TriangleAndPolygonStripsGiveTheSameUnclampedResult) {
  kelvane mod;
  fixtures::TestScene::ClearLogs();
  BlurScalarsTri(mod, fixtures::Grid(3, 2), kSpike, 1, 0.5f);
  EXPECT_EQ(fixtures::TestScene::Listener(), (std::vector<std::wstring>{L"Blur data tri\n", L"BuildBlurEdgeList mesh\n"}));
  ExpectOnePassOfSpike(mod.blurResult);

  fixtures::TestScene::ClearLogs();
  BlurScalarsPoly(mod, QuadStrip(), kSpike, 1, 0.5f);
  EXPECT_EQ(fixtures::TestScene::Listener(), (std::vector<std::wstring>{L"Blur data poly\n", L"BuildBlurEdgeList poly\n"}));
  ExpectOnePassOfSpike(mod.blurResult);

  // Not clamped: a large multiplier overshoots below 0 and values above 1 stay.
  BlurScalarsPoly(mod, QuadStrip(), Tab<float>{1, 0, 0, 0, 0, 2}, 1, 3.0f);
  EXPECT_FLOAT_EQ(mod.blurResult[0], -2.0f);
  EXPECT_GT(mod.blurResult[4], 1.0f);
  // The values list is fitted to the vertex count.
  BlurScalarsPoly(mod, QuadStrip(), Tab<float>{1}, 0, 0.5f);
  EXPECT_EQ(mod.blurResult, (Tab<float>{1, 0, 0, 0, 0, 0}));
}

class BlurPaintMaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.AddChannel({nullptr, nullptr});
    target = scene.mod->TargetAt(1, 2);
    target->paintMask = kSpike;
    auto* poly = new PolyObject();
    poly->mm = QuadStrip();
    node = scene.scene.CreateNode(L"strip", poly);
  }
  fixtures::TestScene scene{fixtures::Grid(3, 2)};
  vLocalMeshData* target = nullptr;
  INode* node = nullptr;
};

TEST_F(BlurPaintMaskTest, OneStepSmoothsClampsAndFeedsThePaintBuffer) {
  scene.Params().SetValue(param::PaintBlurSteps, 0, 1);
  scene.Params().SetValue(param::PaintBlurMult, 0, 0.5f);
  scene.mod->paintingActive = 1;
  scene.mod->paintBuffer.SetCount(6);
  ASSERT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  ExpectOnePassOfSpike(target->paintMask);
  EXPECT_EQ(scene.mod->paintBuffer, target->paintMask);

  // Overshoot is clamped to 0..1.
  scene.Params().SetValue(param::PaintBlurMult, 0, 3.0f);
  target->paintMask = Tab<float>{1, 0, 0, 0, 0, 1};
  ASSERT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  for (float x : target->paintMask) {
    EXPECT_GE(x, 0.0f);
    EXPECT_LE(x, 1.0f);
  }
  EXPECT_EQ(target->paintMask[0], 0.0f);
}

TEST_F(BlurPaintMaskTest, DefaultsZeroStepsAndZeroMultiplier) {
  // Defaults: 5 passes of 0.2 move the spike.
  ASSERT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  EXPECT_LT(target->paintMask[0], 1.0f);
  EXPECT_GT(target->paintMask[5], 0.0f);
  EXPECT_EQ(scene.mod->paintBuffer.Count(), 0);  // not painting

  target->paintMask = kSpike;
  scene.Params().SetValue(param::PaintBlurSteps, 0, 0);
  ASSERT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  EXPECT_EQ(target->paintMask, kSpike);
  scene.Params().SetValue(param::PaintBlurSteps, 0, 4);
  scene.Params().SetValue(param::PaintBlurMult, 0, 0.0f);
  ASSERT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  EXPECT_EQ(target->paintMask, kSpike);
}

TEST_F(BlurPaintMaskTest, BadIndicesNodesAndShortMasksChangeNothing) {
  for (const auto& [c, t] : std::vector<std::pair<int, int>>{{0, 1}, {-1, 1}, {1, 0}, {1, -2}, {2, 1}, {1, 3}}) {
    EXPECT_FALSE(BlurPaintMask(*scene.mod, node, c, t)) << c << "," << t;
    EXPECT_EQ(target->paintMask, kSpike);
  }
  EXPECT_FALSE(BlurPaintMask(*scene.mod, nullptr, 1, 2));
  EXPECT_TRUE(scene.mod->blurValence.empty());
  target->paintMask = Tab<float>{1, 0, 0};
  EXPECT_FALSE(BlurPaintMask(*scene.mod, node, 1, 2));
  EXPECT_EQ(target->paintMask, (Tab<float>{1, 0, 0}));
  // A longer mask: the entries past the vertex count are kept as they are.
  target->paintMask = Tab<float>{1, 0, 0, 0, 0, 0, 0.75f};
  scene.Params().SetValue(param::PaintBlurSteps, 0, 1);
  scene.Params().SetValue(param::PaintBlurMult, 0, 0.5f);
  EXPECT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  EXPECT_EQ(target->paintMask[6], 0.75f);
  EXPECT_FLOAT_EQ(target->paintMask[3], 0.25f);
}

TEST_F(BlurPaintMaskTest, ReusesAMatchingListAndRebuildsAForeignOne) {
  scene.Params().SetValue(param::PaintBlurSteps, 0, 1);
  scene.Params().SetValue(param::PaintBlurMult, 0, 0.5f);
  // A list with the strip's counts is reused as it is, even though it holds other edges.
  scene.mod->blurValence = Tab<int32_t>{1, 1, 1, 1, 1, 1};
  scene.mod->blurEdges.SetCount(7);
  scene.mod->blurEdges.Fill(BlurEdge{0, 5});
  fixtures::TestScene::ClearLogs();
  ASSERT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  EXPECT_TRUE(fixtures::TestScene::Listener().empty());
  EXPECT_EQ(scene.mod->blurEdges[0], (BlurEdge{0, 5}));
  EXPECT_GT(target->paintMask[5], 0.0f);

  // The evaluation-side list of a longer triangle strip does not match: rebuilt from the
  // polygon strip.
  BlurScalarsTri(*scene.mod, fixtures::Grid(4, 2), Tab<float>{}, 0, 0.0f);
  target->paintMask = kSpike;
  fixtures::TestScene::ClearLogs();
  ASSERT_TRUE(BlurPaintMask(*scene.mod, node, 1, 2));
  EXPECT_EQ(fixtures::TestScene::Listener(), std::vector<std::wstring>{L"BuildBlurEdgeList poly\n"});
  ExpectOnePassOfSpike(target->paintMask);
}

TEST_F(BlurPaintMaskTest, TriangleMeshNodeIsBlurredInItsPolygonForm) {
  INode* triNode = scene.AddMeshNode(L"tri strip", fixtures::Grid(3, 2));
  scene.Params().SetValue(param::PaintBlurSteps, 0, 1);
  scene.Params().SetValue(param::PaintBlurMult, 0, 0.5f);
  ASSERT_TRUE(BlurPaintMask(*scene.mod, triNode, 1, 2));
  // As polygons the triangles keep their diagonals 0-4 and 1-5: vertex 0 has 3 edges.
  EXPECT_FLOAT_EQ(target->paintMask[0], 1.0f + 0.5f * (-3.0f) / 3.0f);
  EXPECT_FLOAT_EQ(target->paintMask[4], 0.5f / 4.0f);
}

}  // namespace
