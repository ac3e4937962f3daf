#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "host/matrix3.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::TestScene;

// The grid with vertex k lifted by (k % 3 + 1) * scale along z and nudged along x.
Mesh Sculpt(const Mesh& base, float scale) {
  Mesh m = base;
  for (int k = 0; k < m.getNumVerts(); ++k) {
    // The lift cycles through 1, 2 and 3 times scale, so adjacent vertices get different offsets
    // and a mixed-up index shows in the result.
    m.verts[k].z += static_cast<float>(k % 3 + 1) * scale;
    m.verts[k].x += 0.1f * scale;
  }
  return m;
}

void ExpectNear(const Point3& a, const Point3& b, float tol, int k) {
  EXPECT_NEAR(a.x, b.x, tol) << "vertex " << k;
  EXPECT_NEAR(a.y, b.y, tol) << "vertex " << k;
  EXPECT_NEAR(a.z, b.z, tol) << "vertex " << k;
}

// A rigid motion: a rotation about a tilted axis and a translation.
Matrix3 RigidMotion() { return RotateXMatrix(0.4f) * RotateZMatrix(1.1f) * TransMatrix({3, -2, 5}); }

TEST(SingleTargetMorphTest, ObjectSpaceMovesByTargetMinusReference) {
  const Mesh base = fixtures::Grid(4, 3);
  TestScene s(base);
  INode* target = s.AddMeshNode(L"t", Sculpt(base, 1.0f));
  s.AddChannel({target});
  const Mesh& out = s.Evaluate();
  const Mesh sculpt = Sculpt(base, 1.0f);
  // The expected value repeats base + (target - base) rather than using the target position
  // directly, because float rounding can make the two differ and the comparison is exact.
  for (int k = 0; k < base.getNumVerts(); ++k) EXPECT_EQ(out.verts[k], base.verts[k] + (sculpt.verts[k] - base.verts[k]));
}

TEST(SingleTargetMorphTest, WeightTimesMultiplierScalesTheOffset) {
  struct Case {
    float weight, multiplier, factor;
  };
  // The factor is the channel weight times the target's multiplier: 0.5 * 2 gives the full offset,
  // 0.25 * 1 a quarter, and 1 * 0 none at all.
  for (const Case c : {Case{0.5f, 2.0f, 1.0f}, Case{0.25f, 1.0f, 0.25f}, Case{1.0f, 0.0f, 0.0f}}) {
    const Mesh base = fixtures::Grid(3, 3);
    TestScene s(base);
    kVaneLocalData* ch = s.AddChannel({s.AddMeshNode(L"t", Sculpt(base, 1.0f))}, c.weight);
    ch->ProgTargs[0]->progTargetMultiplier = c.multiplier;
    const Mesh& out = s.Evaluate();
    const Mesh sculpt = Sculpt(base, 1.0f);
    for (int k = 0; k < 9; ++k) ExpectNear(out.verts[k], base.verts[k] + (sculpt.verts[k] - base.verts[k]) * c.factor, 1e-6f, k);
  }
}

TEST(SingleTargetMorphTest, SurfaceSpaceOnUndeformedStackEqualsObjectSpace) {
  const Mesh base = fixtures::Cylinder(8, 4, 1.0f, 3.0f);
  for (int algorithm : {4, 0, 1, 2, 3, 5}) {
    TestScene s(base);
    s.Params().SetValue(param::SurfaceAlgorithm, 0, algorithm);
    s.AddChannel({s.AddMeshNode(L"t", Sculpt(base, 0.5f))});
    s.SetChannelInt(param::MorphType, 0, 1);
    s.SetChannelInt(param::MapChannel, 0, 1);  // the map-based algorithms read channel 1
    const Mesh& out = s.Evaluate();
    const Mesh sculpt = Sculpt(base, 0.5f);
    // With nothing deformed below, going into the surface frames and back must cancel out, so the
    // result is the sculpt itself. The tolerance covers rounding on that round trip.
    for (int k = 0; k < base.getNumVerts(); ++k) ExpectNear(out.verts[k], sculpt.verts[k], 2e-5f, k);
  }
}

TEST(SingleTargetMorphTest, SurfaceSpaceSculptFollowsRigidMotionBelow) {
  const Mesh base = fixtures::Cylinder(10, 5, 1.0f, 2.0f);
  const Mesh sculpt = Sculpt(base, 0.3f);
  const Matrix3 motion = RigidMotion();
  for (int algorithm : {4, 0}) {
    TestScene s(base, true);
    bool moved = false;
    // The lambda captures the flag by reference, so setting it between evaluations moves the mesh
    // below without touching the modifier or its stored reference.
    s.deformer->deform = [&](Mesh& m, TimeValue) {
      if (moved)
        for (Point3& p : m.verts) p = p * motion;
    };
    s.Params().SetValue(param::SurfaceAlgorithm, 0, algorithm);
    s.AddChannel({s.AddMeshNode(L"t", sculpt)});
    s.SetChannelInt(param::MorphType, 0, 1);
    s.SetChannelInt(param::MapChannel, 0, 1);
    s.Evaluate();  // caches the reference on the unmoved mesh
    moved = true;
    const Mesh& out = s.Evaluate();
    // The whole sculpt is expected to move rigidly, which means the offset has been rotated along
    // with the base vertex.
    for (int k = 0; k < base.getNumVerts(); ++k) ExpectNear(out.verts[k], sculpt.verts[k] * motion, 1e-4f, k);
  }
}

TEST(SingleTargetMorphTest, ObjectSpaceOffsetsIgnoreTheMotionBelow) {
  const Mesh base = fixtures::Cylinder(6, 3, 1.0f, 2.0f);
  const Mesh sculpt = Sculpt(base, 0.3f);
  TestScene s(base, true);
  bool moved = false;
  const Matrix3 motion = RigidMotion();
  s.deformer->deform = [&](Mesh& m, TimeValue) {
    if (moved)
      for (Point3& p : m.verts) p = p * motion;
  };
  s.AddChannel({s.AddMeshNode(L"t", sculpt)});
  // This pass has to come before the motion: the expected offset is measured from the unmoved
  // base.
  s.Evaluate();
  moved = true;
  const Mesh& out = s.Evaluate();
  // Only the base vertex goes through the motion. The offset is added afterwards, unrotated, which
  // is the difference from the surface-space test above.
  for (int k = 0; k < base.getNumVerts(); ++k)
    ExpectNear(out.verts[k], base.verts[k] * motion + (sculpt.verts[k] - base.verts[k]), 1e-5f, k);
}

TEST(SingleTargetMorphTest, OffsetsTurnWithTheSurfaceOfABentCylinder) {
  // Radial bulge on a cylinder along z; the stack below bends it around the x axis.
  const Mesh base = fixtures::Cylinder(16, 9, 1.0f, 4.0f);
  Mesh bulge = base;
  // Each vertex moves 0.2 straight away from the z axis. Dropping z keeps the direction radial; a
  // vertex on the axis would have no direction to normalize.
  for (Point3& p : bulge.verts) p = p + Normalize(Point3(p.x, p.y, 0)) * 0.2f;
  TestScene s(base, true);
  bool bent = false;
  const float radius = 6.0f;
  // Points at z = 0 stay where they are. A point with y = 0 and z = 3 gets a = 0.5 and r = 6, and
  // lands at about y = 0.73, z = 2.88.
  auto bend = [&](const Point3& p) {
    const float a = p.z / radius;  // arc length to angle about an axis at y = radius
    const float r = radius - p.y;
    return Point3(p.x, radius - r * std::cos(a), r * std::sin(a));
  };
  s.deformer->deform = [&](Mesh& m, TimeValue) {
    if (bent)
      for (Point3& p : m.verts) p = bend(p);
  };
  s.AddChannel({s.AddMeshNode(L"t", bulge)});
  s.SetChannelInt(param::MorphType, 0, 1);
  s.Evaluate();
  bent = true;
  const Mesh& out = s.Evaluate();
  // Away from the open ends, each offset leaves the bent surface along its outward normal.
  for (int ring = 2; ring <= 6; ++ring) {
    for (int i = 0; i < 16; ++i) {
      // Vertices are numbered ring by ring, 16 to a ring.
      const int k = ring * 16 + i;
      const Point3 p = base.verts[k];
      const Point3 offset = out.verts[k] - bend(p);
      const float a = p.z / radius;
      const Point3 radial = Normalize(Point3(p.x, p.y, 0));
      // This is the radial direction turned by the bend angle: moving outward in y shortens r,
      // which gives cos(a) in y and -sin(a) in z. It keeps unit length.
      const Point3 normal(radial.x, radial.y * std::cos(a), -radial.y * std::sin(a));
      EXPECT_NEAR(Length(offset), 0.2f, 0.02f) << k;
      // A cosine above 0.98 allows about 11 degrees between the offset and the exact normal.
      EXPECT_GT(DotProd(Normalize(offset), normal), 0.98f) << k;
    }
  }
}

TEST(SingleTargetMorphTest, SelectionsAndMapsScaleTheWeight) {
  const Mesh base = fixtures::Grid(2, 2);
  Mesh sculpt = base;
  // Raising the target by exactly 1 over a flat grid makes each resulting z equal to the weight
  // factor of its vertex.
  for (Point3& p : sculpt.verts) p.z += 1.0f;
  {  // reference selection -1 with a full weight leaves the vertex unmoved
    Mesh sel = base;
    sel.selLevel = MESH_VERTEX;
    sel.vertSel.Set(2);
    sel.setVDataSupport(VDATA_SELECT);
    sel.vertexFloat(VDATA_SELECT)[1] = 0.25f;
    TestScene s(sel);
    s.AddChannel({s.AddMeshNode(L"t", sculpt)});
    // At -1 the factor is 1 minus the selection weight: the selected vertex 2 gets 0, vertex 1
    // with its soft value of 0.25 gets 0.75, and the unselected vertex 0 gets 1.
    s.SetChannelInt(param::UseReferenceSelection, 0, -1);
    const Mesh& out = s.Evaluate();
    EXPECT_EQ(out.verts[2].z, 0.0f);
    EXPECT_FLOAT_EQ(out.verts[1].z, 0.75f);
    EXPECT_EQ(out.verts[0].z, 1.0f);
  }
  {  // a pure green colour map read through the luminance mix gives 0.587
    Mesh coloured = base;
    coloured.setNumVertCol(4);
    coloured.setNumVCFaces(2);
    for (int i = 0; i < 4; ++i) coloured.vertCol()[i] = {0, 1, 0};
    // Colour faces reuse the corner indices of the mesh faces, so colour vertex k belongs to mesh
    // vertex k.
    for (int f = 0; f < 2; ++f) coloured.vcFace()[f].setTVerts(base.faces[f].v[0], base.faces[f].v[1], base.faces[f].v[2]);
    TestScene s(coloured);
    s.AddChannel({s.AddMeshNode(L"t", sculpt)});
    s.SetChannelInt(param::UseMap, 0, 1);
    s.SetChannelInt(param::WhichMap, 0, 0);
    s.SetChannelInt(param::WhichChannel, 0, 3);
    const Mesh& out = s.Evaluate();
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out.verts[k].z, 0.587f) << k;
  }
}

TEST(SingleTargetMorphTest, PaintMaskScalesAndInverts) {
  const Mesh base = fixtures::Grid(2, 2);
  Mesh sculpt = base;
  for (Point3& p : sculpt.verts) p.z += 1.0f;
  for (int usePaint : {1, 2}) {
    TestScene s(base);
    vLocalMeshData* t = s.AddChannel({s.AddMeshNode(L"t", sculpt)})->ProgTargs[0];
    t->localUsePaint = usePaint;
    // The value 0.25 tells the two modes apart, giving 0.25 in mode 1 and 0.75 in mode 2, whereas
    // 0.5 reads the same both ways.
    t->paintMask = {0.0f, 0.5f, 1.0f, 0.25f};
    t->paintMaskVertexCount = 4;
    const Mesh& out = s.Evaluate();
    for (int k = 0; k < 4; ++k) {
      const float m = t->paintMask[k];
      EXPECT_FLOAT_EQ(out.verts[k].z, usePaint == 1 ? m : 1.0f - m) << k;
    }
  }
}

}  // namespace

namespace {

TEST(MorphBlurTest, BlurSpreadsOffsetsAlongEdgesOnlyWhenItHasWork) {
  const Mesh base = fixtures::Grid(3, 3);
  Mesh spike = base;
  spike.verts[4].z = 1.0f;  // the centre vertex only
  struct Case {
    int doBlur, steps;
    float mult;
    bool spreads;
  };
  // Each of the first three cases disables one setting and leaves the other two active, so the
  // switch, the step count and the multiplier are each shown to stop the blur alone.
  for (const Case c : {Case{0, 5, 0.2f, false}, Case{1, 0, 0.2f, false}, Case{1, 5, 0.0f, false}, Case{1, 1, 0.5f, true}}) {
    fixtures::TestScene s(base);
    s.AddChannel({s.AddMeshNode(L"t", spike)});
    s.Params().SetValue(param::DoMorphBlur, 0, c.doBlur);
    s.Params().SetValue(param::MorphBlurSteps, 0, c.steps);
    s.Params().SetValue(param::MorphBlurMult, 0, c.mult);
    const Mesh& out = s.Evaluate();
    if (c.spreads) {
      EXPECT_LT(out.verts[4].z, 1.0f);
      EXPECT_GT(out.verts[1].z, 0.0f);  // an edge neighbour of the centre
    } else {
      // Exact comparison: a blur with no work must leave the offsets untouched, not merely close.
      EXPECT_EQ(out.verts[4].z, 1.0f);
      EXPECT_EQ(out.verts[1].z, 0.0f);
    }
  }
}

}  // namespace

namespace {

// The offsets of an evaluation stay with it: a later frame in which no channel runs (the
// channel switched off, or its only target) moves nothing, with or without the blur, on the
// whole mesh and on a limited view.
TEST(NoChannelFrameTest, LeavesTheMeshAsItCameAfterAFrameThatMovedIt) {
  const Mesh base = fixtures::Grid(4, 3);
  struct Case {
    bool channelOff;  // otherwise the target is switched off
    int doBlur, doVertLimit;
  };
  for (const Case c : {Case{true, 0, 0}, Case{false, 0, 0}, Case{true, 1, 0}, Case{true, 0, 1}, Case{false, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "channelOff " << c.channelOff << " blur " << c.doBlur << " limit " << c.doVertLimit);
    TestScene s(base);
    kVaneLocalData* ch = s.AddChannel({s.AddMeshNode(L"t", Sculpt(base, 1.0f))});
    s.Params().SetValue(param::DoMorphBlur, 0, c.doBlur);
    s.Params().SetValue(param::MorphBlurSteps, 0, 1);
    s.Params().SetValue(param::MorphBlurMult, 0, 0.5f);
    s.Params().SetValue(param::DoVertLimit, 0, c.doVertLimit);
    s.mod->vertLimitArray = {1, 2, 5, 6};
    ASSERT_NE(s.Evaluate().verts[5], base.verts[5]);
    if (c.channelOff) s.SetChannelInt(param::EnabledList, 0, 0);
    else ch->ProgTargs[0]->isEnabled = 0;
    EXPECT_EQ(s.Evaluate().verts.vec(), base.verts.vec());
  }
}

// The blur reads no offsets that were never made: a thread's first evaluation, with the blur
// on and its one channel switched off, on the whole mesh and on a limited view.
TEST(NoChannelFrameTest, BlurOfAFirstFrameWithoutChannelsReadsNothing) {
  const Mesh base = fixtures::Grid(4, 3);
  for (const int doVertLimit : {0, 1}) {
    TestScene s(base);
    s.AddChannel({s.AddMeshNode(L"t", Sculpt(base, 1.0f))});
    s.SetChannelInt(param::EnabledList, 0, 0);
    s.Params().SetValue(param::DoMorphBlur, 0, 1);
    s.Params().SetValue(param::MorphBlurSteps, 0, 1);
    s.Params().SetValue(param::MorphBlurMult, 0, 0.5f);
    s.Params().SetValue(param::DoVertLimit, 0, doVertLimit);
    s.mod->vertLimitArray = {1, 2, 5, 6};
    Tab<Point3> out;
    std::thread([&] { out = s.Evaluate().verts; }).join();  // a thread whose tables are new
    EXPECT_EQ(out.vec(), base.verts.vec()) << doVertLimit;
  }
}

// A vertex no offset reaches keeps its coordinates bit for bit, negative zeros included:
// adding a zero offset carried out of a frame would turn -0 into +0. In object and surface
// space, on the whole mesh and on a limited view.
TEST(UnmovedVertexTest, KeepsTheBitsOfItsCoordinates) {
  Mesh base = fixtures::Grid(4, 3);
  const int unmoved[] = {0, 4, 5};
  for (const int k : unmoved) base.verts[k] = Point3(-0.0f, base.verts[k].y == 0.0f ? -0.0f : base.verts[k].y, -0.0f);
  Mesh sculpt = Sculpt(base, 1.0f);
  for (const int k : unmoved) sculpt.verts[k] = base.verts[k];
  for (const int morphType : {0, 1}) {
    for (const int doVertLimit : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "morphType " << morphType << " limit " << doVertLimit);
      TestScene s(base);
      s.AddChannel({s.AddMeshNode(L"t", sculpt)});
      s.SetChannelInt(param::MorphType, 0, morphType);
      s.Params().SetValue(param::DoVertLimit, 0, doVertLimit);
      s.mod->vertLimitArray = {5, 1, 0, 5, 4, 6};
      const Mesh& out = s.Evaluate();
      ASSERT_NE(out.verts[1], base.verts[1]);  // the target does move the others
      for (const int k : unmoved) EXPECT_EQ(std::memcmp(&out.verts[k], &base.verts[k], sizeof(Point3)), 0) << "vertex " << k;
    }
  }
}

}  // namespace
