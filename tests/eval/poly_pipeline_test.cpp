/*
 * Runs the modifier on polygon meshes in a small node stack and checks the resulting vertex
 * positions, the arrays kept for display, the edge weights and the logged messages. PolyScene puts
 * a polygon object under one modifier, and AddTarget appends a channel with a single target at
 * full weight. The first evaluation stores the reference that later ones measure against, so
 * several tests evaluate once, change the mesh below the modifier or a parameter, and evaluate
 * again. Parameters that belong to a channel are written with the channel index as the last
 * argument.
 */
#include <gtest/gtest.h>

#include <utility>

#include "host/matrix3.h"
#include "host/poly_object.h"
#include "host/scene.h"
#include "model/kelvane.h"
#include "params/param_description.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::TestScene;

// A grid of nx by ny vertices made of quads, map channel 1 per polygon corner with map
// vertices not shared between polygons.
MNMesh QuadGrid(int nx, int ny) {
  MNMesh mm;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) mm.NewVert({static_cast<float>(i), static_cast<float>(j), 0});
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const int a = j * nx + i;
      // Corners run around the quad, starting at its lowest vertex. In a 3 by 2 grid, a = 0 gives
      // {0, 1, 4, 3} and a = 1 gives {1, 2, 5, 4}, so the two quads share vertices 1 and 4.
      mm.NewFace({a, a + 1, a + nx + 1, a + nx});
    }
  mm.FillInMesh();
  return mm;
}

PolyObject* MakePoly(const MNMesh& mm) {
  auto* obj = new PolyObject();
  // The object gets its own copy of the mesh, so edits made through PolyScene::Base leave the
  // caller's mesh usable as the expected shape.
  obj->mm = mm;
  return obj;
}

struct PolyScene {
  explicit PolyScene(const MNMesh& mm) {
    // The logs are static and outlive a scene. Without clearing them, messages from an earlier
    // test or loop pass would show up in exact comparisons.
    TestScene::ClearLogs();
    node = scene.CreateNode(L"poly", MakePoly(mm));
    mod = new kelvane();
    scene.ApplyModifier(node, mod);
  }
  // Hands out a reference into the evaluated object rather than a copy, so read the result before
  // evaluating again.
  MNMesh& Evaluate(TimeValue t = 0) { return static_cast<PolyObject*>(node->EvalWorldState(t).obj)->mm; }
  void AddTarget(const MNMesh& shape) {
    INode* t = scene.CreateNode(L"target", MakePoly(shape));
    // Order matters here: the channel and its target slot must exist before the references are
    // recounted, and the recount comes before TargetReferenceIndex is asked for the slot that
    // receives the node.
    kVaneLocalData* ch = mod->LDL.Append(std::make_unique<kVaneLocalData>());
    ch->ProgTargs.Append(std::make_unique<vLocalMeshData>());
    mod->RecountTargetReferences();
    const int c = mod->LDL.Count() - 1;
    mod->ReplaceReference(mod->TargetReferenceIndex(c, 0), t);
    // Table parameters hold one entry per channel. They are all resized before entry c is written
    // below, since a new channel has no entry of its own until then.
    for (const ParamDef& d : KelvaneParamDescription().params)
      if (d.isTab) mod->pblock2->SetCount(d.id, mod->LDL.Count());
    mod->pblock2->SetValue(param::EnabledList, 0, 1, c);
    mod->pblock2->SetValue(param::WeightList, 0, 1.0f, c);
  }
  // The mesh below the modifier. A change made here reaches the next evaluation as if the incoming
  // object itself had changed, while the stored reference stays as it was.
  MNMesh& Base() { return static_cast<PolyObject*>(node->GetOrCreateDerivedObject()->GetObjRef())->mm; }
  Scene scene;
  INode* node = nullptr;
  kelvane* mod = nullptr;
};

// Raises vertices by 0.1, 0.2, 0.3, 0.4 and then 0.1 again, so vertex 5 rises by 0.2. The uneven
// heights make a vertex that receives another vertex's offset show up.
MNMesh Bulged(const MNMesh& mm) {
  MNMesh out = mm;
  for (int k = 0; k < out.VNum(); ++k) out.P(k).z += 0.1f * static_cast<float>(k % 4 + 1);
  return out;
}

// Each vertex of out sits where the motion takes the target's.
void ExpectMovedTarget(const MNMesh& out, const MNMesh& target, const Matrix3& motion) {
  for (int k = 0; k < target.VNum(); ++k) {
    // When the base moves rigidly, an offset held in surface frames turns with it, so base plus
    // offset lands on the target's own position carried through the same motion.
    const Point3 expected = target.P(k) * motion;
    EXPECT_NEAR(out.P(k).x, expected.x, 1e-4f) << k;
    EXPECT_NEAR(out.P(k).y, expected.y, 1e-4f) << k;
    EXPECT_NEAR(out.P(k).z, expected.z, 1e-4f) << k;
  }
}

TEST(PolyPipelineTest, ObjectSpaceMorphMovesThePolygonVertices) {
  const MNMesh base = QuadGrid(3, 3);
  PolyScene s(base);
  s.AddTarget(Bulged(base));
  s.mod->pblock2->SetValue(param::DebugOn, 0, 1);
  const MNMesh& out = s.Evaluate();
  const MNMesh target = Bulged(base);
  for (int k = 0; k < base.VNum(); ++k) {
    EXPECT_EQ(out.P(k), base.P(k) + (target.P(k) - base.P(k))) << k;
    EXPECT_EQ(s.mod->positionsBefore[k], base.P(k));
    EXPECT_EQ(s.mod->positionsAfter[k], out.P(k));
  }
  EXPECT_EQ(s.mod->currentFramesShown.Count(), base.VNum());
  const auto lines = TestScene::Listener();
  // Stops the test before lines[0] and lines[1] are read from a list that is too short. Further
  // lines may follow the two that are checked.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], L"Undef is good, or ref cache is good\n");
  EXPECT_EQ(lines[1], L"ModifyPolyObject\n");
}

TEST(PolyPipelineTest, SurfaceMorphFollowsRigidMotionOfThePolygonMesh) {
  const MNMesh base = QuadGrid(4, 4);
  PolyScene s(base);
  s.AddTarget(Bulged(base));
  s.mod->pblock2->SetValue(param::MorphType, 0, 1, 0);
  // Stores the unmoved mesh as the reference. Without this evaluation the moved mesh would become
  // the reference, and the motion would end up in the target offsets.
  s.Evaluate();
  // Points are multiplied from the left, so the rotation applies first and the translation second.
  const Matrix3 motion = RotateYMatrix(0.6f) * TransMatrix({1, 2, 3});
  for (int k = 0; k < s.Base().VNum(); ++k) s.Base().P(k) = s.Base().P(k) * motion;
  const MNMesh& out = s.Evaluate();
  ExpectMovedTarget(out, Bulged(base), motion);
}

// The write-back carries the offsets out of their frames in runs of entries: every vertex
// follows the motion, also the last few of a count that is not a multiple of the run's
// groups.
TEST(PolyPipelineTest, SurfaceMorphFollowsRigidMotionAtEveryVertexCount) {
  // These grids have 9, 15 and 14 vertices, which leave remainders of 1, 3 and 2 when divided by
  // 4.
  for (const auto& [nx, ny] : {std::pair{3, 3}, std::pair{5, 3}, std::pair{7, 2}}) {
    SCOPED_TRACE(testing::Message() << nx << " by " << ny);
    const MNMesh base = QuadGrid(nx, ny);
    PolyScene s(base);
    s.AddTarget(Bulged(base));
    s.mod->pblock2->SetValue(param::MorphType, 0, 1, 0);
    s.Evaluate();
    const Matrix3 motion = RotateXMatrix(-0.4f) * TransMatrix({-1, 0.5f, 2});
    for (int k = 0; k < s.Base().VNum(); ++k) s.Base().P(k) = s.Base().P(k) * motion;
    const MNMesh& out = s.Evaluate();
    ExpectMovedTarget(out, Bulged(base), motion);
  }
}

TEST(PolyPipelineTest, StoredReferenceIsLoadedEvenWithCacheReferenceOff) {
  PolyScene s(QuadGrid(3, 3));
  s.mod->pblock2->SetValue(param::CacheReference, 0, 0);
  s.Evaluate();
  // The stored reference has 9 vertices and the new base has 12. CacheReference 0 does not lead to
  // a fresh capture here: the stored data is loaded, the mismatch is reported, and the mesh passes
  // through with its 12 vertices.
  s.Base() = QuadGrid(4, 3);
  const MNMesh& out = s.Evaluate();
  EXPECT_EQ(out.VNum(), 12);
  const std::vector<std::wstring> expected = {
      L"kvstruct.updateFeedback \"Reference Mesh Vert count doesn't match, recache reference\" type:3"};
  EXPECT_EQ(TestScene::Statements(), expected);
}

TEST(PolyPipelineTest, MapValueIsTheMeanOverPolygonCorners) {
  MNMesh base = QuadGrid(3, 2);  // two quads sharing vertices 1 and 4
  base.InitMap(1);
  MNMap& map = *base.M(1);
  map.setNumVerts(8);
  for (int i = 0; i < 8; ++i) map.v[i] = {i < 4 ? 0.2f : 0.6f, 0, 0};
  // Each quad has its own map vertices, all 0.2 on the first and all 0.6 on the second. Mesh
  // vertex 1 is reached through map vertices 1 and 4, which gives (0.2 + 0.6) / 2 = 0.4, and with
  // a target raised by 1 that weight is the height.
  map.f[0].tv = {0, 1, 2, 3};
  map.f[1].tv = {4, 5, 6, 7};
  PolyScene s(base);
  MNMesh target = base;
  for (int k = 0; k < target.VNum(); ++k) target.P(k).z += 1.0f;
  s.AddTarget(target);
  s.mod->pblock2->SetValue(param::UseMap, 0, 1, 0);
  s.mod->pblock2->SetValue(param::WhichMap, 0, 1, 0);
  const MNMesh& out = s.Evaluate();
  EXPECT_FLOAT_EQ(out.P(0).z, 0.2f);
  EXPECT_FLOAT_EQ(out.P(1).z, 0.4f);  // corners of both quads
  EXPECT_FLOAT_EQ(out.P(2).z, 0.6f);
}

// Reads the modifier's per-node data from the last context of the stack, which is its only one in
// a PolyScene. Evaluate first, because the pointer is dereferenced without a check.
vLocalMeshData& Record(PolyScene& s) {
  IDerivedObject* stack = s.node->GetOrCreateDerivedObject();
  return *static_cast<vLocalMeshData*>(stack->GetModContext(stack->NumModifiers() - 1)->localData);
}

TEST(PolyPipelineTest, TargetCountMismatchIsReportedAsTypeOne) {
  PolyScene s(QuadGrid(3, 3));
  s.AddTarget(QuadGrid(4, 3));
  s.Evaluate();
  const std::vector<std::wstring> expected = {
      L"kvstruct.updateFeedback \"Target vert count does not match vert count\" channel:0 target0 type:1"};
  EXPECT_EQ(TestScene::Statements(), expected);
}

TEST(PolyPipelineTest, ReferenceCachingRefillsTheEdgeWeights) {
  PolyScene s(QuadGrid(3, 3));
  s.Evaluate();
  kelvane& m = *s.mod;
  const std::vector<double> a1 = m.edgeWeightA1.vec(), b1 = m.edgeWeightB1.vec();
  // Two empty tables would compare equal at the end and prove nothing.
  ASSERT_FALSE(a1.empty());
  // Overwrites the tables with a marker value, so the final comparisons can hold only if the
  // recache computes the weights again.
  for (Tab<double>* table : {&m.edgeWeightA1, &m.edgeWeightA2, &m.edgeWeightB2, &m.edgeWeightB1}) table->Fill(0.125);
  Record(s).recacheRequested = 1;
  s.Evaluate();
  EXPECT_EQ(m.edgeWeightA1.vec(), a1);
  EXPECT_EQ(m.edgeWeightB1.vec(), b1);
}

TEST(PolyPipelineTest, CurrentFramesShownAreTheUDominantStackFrames) {
  PolyScene s(QuadGrid(3, 3));
  s.AddTarget(Bulged(QuadGrid(3, 3)));
  s.mod->pblock2->SetValue(param::MorphType, 0, 1, 0);
  s.mod->pblock2->SetValue(param::SurfaceAlgorithm, 0, 1);  // u and v tables differ
  s.Evaluate();
  // Undeformed, the stack frames are the reference frames.
  const vLocalMeshData& rec = Record(s);
  // If both tables were equal, the check below could not tell which of them is shown.
  ASSERT_NE(rec.uDominantTransforms.vec(), rec.vDominantTransforms.vec());
  EXPECT_EQ(s.mod->currentFramesShown.vec(), rec.uDominantTransforms.vec());
}

// The record keeps its storage between evaluations: a channel turned to object space after
// a surface-space frame shows identity frames for every vertex, none left from before.
TEST(PolyPipelineTest, CurrentFramesShownAreIdentityOnceNothingIsInSurfaceSpace) {
  PolyScene s(QuadGrid(3, 3));
  s.AddTarget(Bulged(QuadGrid(3, 3)));
  s.mod->pblock2->SetValue(param::MorphType, 0, 1, 0);
  s.Evaluate();
  // Makes sure there are frames other than identity to be left over, otherwise the final loop
  // would pass without any reset.
  ASSERT_FALSE(s.mod->currentFramesShown[0].IsIdentity());
  s.mod->pblock2->SetValue(param::MorphType, 0, 0, 0);
  s.Evaluate();
  ASSERT_EQ(s.mod->currentFramesShown.Count(), 9);
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(s.mod->currentFramesShown[k].IsIdentity()) << k;
}

}  // namespace

namespace {

// The positions kept for display are the polygon mesh's own in a frame that moves nothing.
TEST(PolyPipelineTest, PositionsShownWithoutAChannelAreTheMeshsPositions) {
  const MNMesh base = QuadGrid(3, 3);
  PolyScene s(base);
  s.AddTarget(Bulged(base));
  s.mod->pblock2->SetValue(param::DisplayReferenceTransforms, 0, 1);
  s.Evaluate();
  // The first evaluation filled the display arrays with a bulged result. With the channel off they
  // must be written again, or vertex 0 would still show its old height of 0.1 in positionsAfter.
  s.mod->pblock2->SetValue(param::EnabledList, 0, 0, 0);
  const MNMesh& out = s.Evaluate();
  ASSERT_EQ(s.mod->positionsBefore.Count(), base.VNum());
  ASSERT_EQ(s.mod->positionsAfter.Count(), base.VNum());
  for (int k = 0; k < base.VNum(); ++k) {
    EXPECT_EQ(out.P(k), base.P(k)) << k;
    EXPECT_EQ(s.mod->positionsBefore[k], base.P(k)) << k;
    EXPECT_EQ(s.mod->positionsAfter[k], base.P(k)) << k;
  }
}

}  // namespace
