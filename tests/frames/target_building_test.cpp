/*
 * Runs BuildTarget and ExtractTarget on nodes in small scenes and checks the vertex positions they
 * leave and the exact lines they write to the listener. For BuildTarget, a modifier is first
 * evaluated on a base mesh; then a deformed copy, a sculpt of that copy and a reference copy go
 * in, and the offset is read from how far the reference copy moved. For ExtractTarget, a cached
 * shape is placed by hand in channel 1, target 1, and no evaluation is needed. The listener is
 * global, so both fixtures clear it around their tests.
 */
#include "frames/target_building.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/listener.h"
#include "host/poly_object.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "surface_run.h"

namespace {

using Lines = std::vector<std::wstring>;

// The offset depends on the vertex index, so a mix-up in vertex order shows up as a wrong
// position. Vertex 5, for example, moves by (0.2, -0.05, 0.25). The constant z part means no
// vertex stays in place, and the pattern repeats after 12 vertices.
Mesh Sculpted(const Mesh& base) {
  Mesh m = base;
  for (int k = 0; k < m.getNumVerts(); ++k)
    m.verts[k] += Point3(0.1f * static_cast<float>(k % 3), -0.05f * static_cast<float>(k % 4), 0.25f);
  return m;
}

// Points are row vectors multiplied from the left, so the translation of the motion applies here
// as well as its rotation.
Mesh Moved(const Mesh& base, const Matrix3& motion) {
  Mesh m = base;
  for (Point3& p : m.verts) p = p * motion;
  return m;
}

// MeshToMNMesh is expected to keep the vertex order, since the tests compare poly vertex k with
// mesh vertex k.
PolyObject* MakePolyObject(const Mesh& mesh) {
  auto* poly = new PolyObject();
  MeshToMNMesh(mesh, poly->mm);
  return poly;
}

// Evaluate has to run before BuiltOffsets or any use of mod or base, because it sets both. It may
// be called again within one test: each call makes a new node and a new modifier, so no cached
// data carries over from one algorithm to the next.
class TargetBuildingTest : public ::testing::Test {
 protected:
  // The modifier on a node holding `reference`, evaluated once so it keeps its reference copy.
  void Evaluate(const Mesh& reference, int algorithm) {
    base = reference;
    INode* node = scene.CreateNode(L"base", fixtures::MakeTriObject(reference));
    mod = new kelvane();
    mod->pblock2->SetValue(param::SurfaceAlgorithm, 0, algorithm);
    scene.ApplyModifier(node, mod);
    node->EvalWorldState(0);
    ASSERT_NE(mod->modifierReferenceCopy, nullptr);
    // Drops whatever evaluation wrote, so a test compares only the lines of its own call.
    the_listener->edit_stream->Clear();
  }
  INode* TriNode(const std::wstring& name, const Mesh& mesh) { return scene.CreateNode(name, fixtures::MakeTriObject(mesh)); }
  static const Mesh& MeshOf(INode* node) { return static_cast<TriObject*>(node->GetObjectRef())->GetMesh(); }
  static Lines Listener() { return the_listener->edit_stream->Entries(); }
  // How far BuildTarget moves a copy of the reference, per vertex.
  std::vector<Point3> BuiltOffsets(const Mesh& deformed, const Mesh& sculpt) {
    // BuildTarget writes its result into this node, so each call needs a fresh copy that still has
    // the base positions.
    INode* refCopy = TriNode(L"refCopy", base);
    BuildTarget(*mod, TriNode(L"surf", deformed), TriNode(L"sculpt", sculpt), refCopy);
    std::vector<Point3> offsets;
    for (int k = 0; k < base.getNumVerts(); ++k) offsets.push_back(MeshOf(refCopy).verts[k] - base.verts[k]);
    return offsets;
  }

  void TearDown() override { the_listener->edit_stream->Clear(); }

  Scene scene;
  kelvane* mod = nullptr;
  Mesh base;
};

TEST_F(TargetBuildingTest, WithoutDeformationRefCopyMovesByExactlyTheSculptOffset) {
  // Exact comparison is possible only because of these axis-aligned frames; the bumped grids below
  // need a tolerance.
  Evaluate(fixtures::Grid(4, 3), 0);  // axis-aligned frames: every product is exact
  const Mesh sculpt = Sculpted(base);
  INode* refCopy = TriNode(L"refCopy", base);
  BuildTarget(*mod, TriNode(L"surf", base), TriNode(L"sculpt", sculpt), refCopy);
  EXPECT_EQ(Listener(), Lines{L"Build Target\n"});
  // The expected value is spelled base + (sculpt - base) rather than sculpt, because in float
  // arithmetic the two can differ in the last bit and EXPECT_EQ allows no slack.
  for (int k = 0; k < base.getNumVerts(); ++k)
    EXPECT_EQ(MeshOf(refCopy).verts[k], base.verts[k] + (sculpt.verts[k] - base.verts[k])) << k;
}

TEST_F(TargetBuildingTest, WithoutDeformationEveryAlgorithmReproducesTheOffset) {
  for (int algorithm : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(algorithm);
    // Bumps tilt the frames away from the axes, so the trip into a frame and back rounds; hence
    // the 1e-5 bound below instead of equality.
    Evaluate(frames_test::BumpedGrid(5, 4), algorithm);
    const Mesh sculpt = Sculpted(base);
    const std::vector<Point3> built = BuiltOffsets(base, sculpt);
    for (int k = 0; k < base.getNumVerts(); ++k) EXPECT_LT(Length(built[k] - (sculpt.verts[k] - base.verts[k])), 1e-5f) << k;
  }
}

// The built offset, applied by the modifier on the deformed copy, gives back the sculpt:
// after a rigid motion of the deformed copy the offset is the sculpt's turned back.
TEST_F(TargetBuildingTest, OffsetsAreCarriedBackThroughTheDeformedFrames) {
  Matrix3 motion = RotateXMatrix(0.4f) * RotateZMatrix(1.2f);
  motion.SetTrans({2, 1, -3});
  // The undeformed test above also runs algorithm 5; this one covers 0 to 4.
  for (int algorithm : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(algorithm);
    Evaluate(frames_test::BumpedGrid(5, 4), algorithm);
    const Mesh deformed = Moved(base, motion);
    // Sculpting starts from the moved mesh, so the offsets are expressed in its world axes and
    // must come back turned by the inverse rotation.
    const Mesh sculpt = Sculpted(deformed);
    const std::vector<Point3> built = BuiltOffsets(deformed, sculpt);
    // VectorTransform applies the rotation without the translation, which suits offsets: the shift
    // (2, 1, -3) must not appear in a built offset. Turning the built offset forward again has to
    // give the sculpt's offset.
    for (int k = 0; k < base.getNumVerts(); ++k)
      EXPECT_LT(Length(VectorTransform(motion, built[k]) - (sculpt.verts[k] - deformed.verts[k])), 1e-4f) << k;
  }
}

TEST_F(TargetBuildingTest, PolygonMeshesAreReadAndWrittenInVertexOrder) {
  Evaluate(fixtures::Grid(4, 3), 0);
  const Mesh sculpt = Sculpted(base);
  INode* refCopy = scene.CreateNode(L"refCopy", MakePolyObject(base));
  BuildTarget(*mod, scene.CreateNode(L"surf", MakePolyObject(base)), scene.CreateNode(L"sculpt", MakePolyObject(sculpt)),
              refCopy);
  EXPECT_EQ(Listener(), Lines{L"Build Target\n"});
  const MNMesh& mm = static_cast<PolyObject*>(refCopy->GetObjectRef())->GetMesh();
  // Stops here on a wrong count, as the loop below indexes base.verts by the poly mesh's count.
  ASSERT_EQ(mm.VNum(), base.getNumVerts());
  for (int k = 0; k < mm.VNum(); ++k) EXPECT_EQ(mm.P(k), base.verts[k] + (sculpt.verts[k] - base.verts[k])) << k;
}

TEST_F(TargetBuildingTest, RefusalsChangeNothing) {
  Evaluate(fixtures::Grid(4, 3), 4);
  const Mesh sculpt = Sculpted(base);
  // Nine vertices against the twelve of the reference, so it fails the count check in either role.
  Mesh fewer = fixtures::Grid(3, 3);
  // A null node is reported with the same line as a wrong count, so each role has one case of both
  // kinds. In each row the other node is valid, which pins the refusal on a single cause.
  const struct {
    const char* name;
    INode* surf;
    INode* sculpt;
    std::wstring line;
  } cases[] = {
      {"deformed copy with another count", TriNode(L"s1", fewer), TriNode(L"t1", sculpt),
       L"Vert count of memesh doesn't match vertcount of reference mesh\n"},
      {"no deformed copy", nullptr, TriNode(L"t2", sculpt), L"Vert count of memesh doesn't match vertcount of reference mesh\n"},
      {"sculpt with fewer vertices", TriNode(L"s3", base), TriNode(L"t3", fewer),
       L"Vert count of target is less than vertcount of reference mesh\n"},
      {"no sculpt", TriNode(L"s4", base), nullptr, L"Vert count of target is less than vertcount of reference mesh\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    the_listener->edit_stream->Clear();
    INode* refCopy = TriNode(L"refCopy", base);
    BuildTarget(*mod, c.surf, c.sculpt, refCopy);
    EXPECT_EQ(Listener(), (Lines{L"Build Target\n", c.line}));
    EXPECT_EQ(MeshOf(refCopy).verts, base.verts);
  }
  the_listener->edit_stream->Clear();
  // Both meshes match the reference here, so the null reference copy alone causes the refusal.
  BuildTarget(*mod, TriNode(L"s5", base), TriNode(L"t5", sculpt), nullptr);
  EXPECT_EQ(Listener(), (Lines{L"Build Target\n", L"Reference node not found\n"}));
}

TEST_F(TargetBuildingTest, NeverEvaluatedModifierIsRefused) {
  // This modifier is never applied to a node or evaluated, so it has no reference copy. The three
  // meshes below agree in count, which leaves the missing cache as the reason for the refusal.
  kelvane fresh;
  const Mesh grid = fixtures::Grid(3, 3);
  INode* refCopy = TriNode(L"refCopy", grid);
  the_listener->edit_stream->Clear();
  BuildTarget(fresh, TriNode(L"surf", grid), TriNode(L"sculpt", Sculpted(grid)), refCopy);
  EXPECT_EQ(Listener(),
            (Lines{L"Build Target\n", L"No cached reference data, evaluate the modifier before building a target\n"}));
  EXPECT_EQ(MeshOf(refCopy).verts, grid.verts);
}

// Holds one channel with one target whose cache has nine points. ExtractTarget counts channels and
// targets from 1, so (1, 1) is the one valid pair.
class ExtractTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto channel = std::make_unique<kVaneLocalData>();
    auto target = std::make_unique<vLocalMeshData>();
    // The cached shape is sculpted, so it differs from the plain grid in every vertex and an
    // extraction that did nothing cannot pass.
    cached = Sculpted(fixtures::Grid(3, 3)).verts;
    target->SetReferenceCache(cached);
    // The count is set next to the cache and has to agree with it.
    target->cachedVertexCount = cached.Count();
    channel->ProgTargs.Append(std::move(target));
    mod.LDL.Append(std::move(channel));
    the_listener->edit_stream->Clear();
  }
  void TearDown() override { the_listener->edit_stream->Clear(); }
  static Lines Listener() { return the_listener->edit_stream->Entries(); }

  Scene scene;
  kelvane mod;
  Tab<Point3> cached;
};

TEST_F(ExtractTargetTest, MatchingMeshTakesTheCachedShapeExactly) {
  INode* tri = scene.CreateNode(L"tri", fixtures::MakeTriObject(fixtures::Grid(3, 3)));
  ExtractTarget(mod, tri, 1, 1);
  // Cached points are taken over without arithmetic, so exact equality holds.
  EXPECT_EQ(static_cast<TriObject*>(tri->GetObjectRef())->GetMesh().verts, cached);
  INode* poly = scene.CreateNode(L"poly", MakePolyObject(fixtures::Grid(3, 3)));
  ExtractTarget(mod, poly, 1, 1);
  const MNMesh& mm = static_cast<PolyObject*>(poly->GetObjectRef())->GetMesh();
  for (int k = 0; k < mm.VNum(); ++k) EXPECT_EQ(mm.P(k), cached[k]);
  EXPECT_EQ(Listener(), (Lines{L"ExtractTarget\n", L"ExtractTarget\n"}));
}

TEST_F(ExtractTargetTest, OneVertexMoreLeavesTheMeshUnchanged) {
  Mesh bigger = fixtures::Grid(3, 3);
  // Ten vertices against nine cached points. Unlike BuildTarget, a count mismatch here writes no
  // explanation, only the name line.
  bigger.setNumVerts(10);
  INode* node = scene.CreateNode(L"tri", fixtures::MakeTriObject(bigger));
  ExtractTarget(mod, node, 1, 1);
  EXPECT_EQ(static_cast<TriObject*>(node->GetObjectRef())->GetMesh().verts, bigger.verts);
  EXPECT_EQ(Listener(), Lines{L"ExtractTarget\n"});
}

TEST_F(ExtractTargetTest, IndicesOutOfRangeWriteOnlyTheNameLine) {
  const Mesh grid = fixtures::Grid(3, 3);
  INode* node = scene.CreateNode(L"tri", fixtures::MakeTriObject(grid));
  // Covers one past the end and zero for each index, then negatives. Zero matters because indices
  // start at 1: it must not reach the first entry.
  const int cases[][2] = {{2, 1}, {1, 2}, {0, 1}, {1, 0}, {-1, 1}, {1, -3}};
  for (const auto& c : cases) {
    the_listener->edit_stream->Clear();
    ExtractTarget(mod, node, c[0], c[1]);
    EXPECT_EQ(Listener(), Lines{L"ExtractTarget\n"}) << c[0] << "," << c[1];
    EXPECT_EQ(static_cast<TriObject*>(node->GetObjectRef())->GetMesh().verts, grid.verts);
  }
}

TEST_F(ExtractTargetTest, MissingNodeAndNonFiniteCache) {
  ExtractTarget(mod, nullptr, 1, 1);
  EXPECT_EQ(Listener(), (Lines{L"ExtractTarget\n", L"Reference node not found\n"}));
  Tab<Point3> bad = cached;
  // One NaN coordinate among nine points is enough to refuse the whole shape; the vertex count
  // still matches, so nothing else would stop the copy.
  bad[4].y = std::numeric_limits<float>::quiet_NaN();
  mod.TargetAt(1, 1)->SetReferenceCache(bad);
  const Mesh grid = fixtures::Grid(3, 3);
  INode* node = scene.CreateNode(L"tri", fixtures::MakeTriObject(grid));
  ExtractTarget(mod, node, 1, 1);
  EXPECT_EQ(static_cast<TriObject*>(node->GetObjectRef())->GetMesh().verts, grid.verts);
}

}  // namespace
