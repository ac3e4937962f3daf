#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::TestScene;

const wchar_t* kEmpty = L"kvstruct.updateFeedback \"Vert Limit Array Empty, skipping\" type:3";
const wchar_t* kOutside = L"kvstruct.updateFeedback \"Vert Limit Array index outside the mesh, skipping\" type:3";

// The grid with every vertex raised by a different amount.
Mesh Sculpt(const Mesh& base) {
  Mesh m = base;
  for (int k = 0; k < m.getNumVerts(); ++k) m.verts[k].z += 0.25f * static_cast<float>(k % 5 + 1);
  return m;
}

// A grid scene with one single-target channel and the vertex limit switched on.
struct LimitedScene {
  explicit LimitedScene(const Mesh& base = fixtures::Grid(4, 3)) : s(base), base(base) {
    s.AddChannel({s.AddMeshNode(L"t", Sculpt(base))});
    s.Params().SetValue(param::DoVertLimit, 0, 1);
  }
  bool Has(const wchar_t* statement) const {
    const auto st = TestScene::Statements();
    return std::find(st.begin(), st.end(), std::wstring(statement)) != st.end();
  }
  TestScene s;
  Mesh base;
};

void SelectVertices(Mesh& mesh, std::initializer_list<int> vertices) {
  mesh.selLevel = MESH_VERTEX;
  mesh.vertSel.ClearAll();
  for (int v : vertices) mesh.vertSel.Set(v);
}

TEST(LimitedPipelineTest, EmptyLimitLeavesTheMeshUnchangedWithFeedback) {
  LimitedScene ls;
  EXPECT_EQ(ls.s.Evaluate().verts, ls.base.verts);
  EXPECT_TRUE(ls.Has(kEmpty));
}

TEST(LimitedPipelineTest, LimitIndexPastTheMeshIsRefused) {
  LimitedScene ls;
  ls.s.mod->vertLimitArray = {0, ls.base.getNumVerts()};
  EXPECT_EQ(ls.s.Evaluate().verts, ls.base.verts);
  EXPECT_TRUE(ls.Has(kOutside));
}

TEST(LimitedPipelineTest, StackSelectionRequestFillsTheLimitAndClearsTheRequest) {
  LimitedScene ls;
  SelectVertices(ls.s.BaseMesh(), {7, 2});
  ls.s.mod->limitToStackSelectionRequested = 1;
  ls.s.Evaluate();
  EXPECT_EQ(ls.s.mod->vertLimitArray, (Tab<int32_t>{2, 7}));
  EXPECT_EQ(ls.s.mod->limitToStackSelectionRequested, 0);
  // The request is served once: a new selection changes nothing by itself.
  SelectVertices(ls.s.BaseMesh(), {1});
  ls.s.Evaluate(1);
  EXPECT_EQ(ls.s.mod->vertLimitArray, (Tab<int32_t>{2, 7}));
}

TEST(LimitedPipelineTest, StackSelectionRequestReadsTheReferenceNodeWhenThereIsOne) {
  LimitedScene ls;
  SelectVertices(ls.s.BaseMesh(), {2, 7});
  Mesh reference = ls.base;
  SelectVertices(reference, {0, 5, 11});
  ls.s.Params().SetValue(param::ReferenceObject, 0, ls.s.AddMeshNode(L"ref", reference));
  ls.s.mod->limitToStackSelectionRequested = 1;
  ls.s.Evaluate();
  EXPECT_EQ(ls.s.mod->vertLimitArray, (Tab<int32_t>{0, 5, 11}));
}

}  // namespace
