// A pair of frame tables built as one when the surface algorithm makes each v-dominant frame
// its u-dominant one: the single table must read exactly as the two separate ones would.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eval/pipeline_stages.h"
#include "eval/tri_evaluation.h"
#include "frames/surface_algorithm.h"
#include "model/kelvane.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::TestScene;

bool SameBytes(const Tab<Matrix3>& a, const Tab<Matrix3>& b) {
  return a.Count() == b.Count() && std::memcmp(a.data(), b.data(), sizeof(Matrix3) * static_cast<size_t>(a.Count())) == 0;
}

TEST(FramePairTest, OneTableStandsForBothOnlyWhereTheAlgorithmFillsThemAlike) {
  struct Case {
    const char* name;
    int algorithm;
    bool limited;
    bool vIsU;
  };
  const std::vector<Case> cases = {
      {"edge blend", kWeightedEdgeBlend, false, true},
      {"limited view (always the edge blend)", kFirstFaceEdge, true, true},
      {"first face edge", kFirstFaceEdge, false, false},
      {"index gradient", kIndexGradient, false, false},
      {"edge closest to up", kEdgeClosestToUp, false, false},
  };
  const Mesh mesh = fixtures::Cylinder(8, 4, 1.0f, 3.0f);
  for (const Case& c : cases) {
    TestScene s(mesh);
    ModContext mc;
    mc.localData = new vLocalMeshData();
    TriEvaluation ev(*s.mod, 0, mc, ReadEvalSwitches(s.Params(), 0));
    ev.N = mesh.getNumVerts();
    if (c.limited) {
      ev.view = VertexView(Tab<int32_t>{3, 9, 20}, mesh.getNumVerts());
      ev.N = ev.view.Count();
    }
    SurfaceSettings settings = StackSurfaceSettings(ev, 1);
    settings.algorithm = c.algorithm;
    settings.refillWeights = 1;  // both builds weigh the edges afresh
    Tab<Matrix3> separateU, separateV;
    BuildFrames(ev, mesh, settings, 1, separateU, separateV);  // also lists a limited view's faces

    Tab<Matrix3> u, v;
    v.SetCount(5);  // what an earlier evaluation left
    bool vIsU = !c.vIsU;
    BuildFramePair(ev, mesh, settings, u, v, vIsU);
    EXPECT_EQ(vIsU, c.vIsU) << c.name;
    EXPECT_TRUE(SameBytes(u, separateU)) << c.name;
    EXPECT_TRUE(SameBytes(vIsU ? u : v, separateV)) << c.name;
    EXPECT_EQ(v.Count(), vIsU ? 0 : separateV.Count()) << c.name;
    EXPECT_GT(separateU.Count(), 0) << c.name;
    // The first face edge's frames differ between the tables: built apart, both are kept.
    if (c.algorithm == kFirstFaceEdge && !c.limited) {
      EXPECT_FALSE(SameBytes(separateU, separateV)) << c.name;
    }
  }
}

}  // namespace
