/*
 * Drives a channel with several targets along its progression curve and reads the result as a
 * height. Because target i raises a flat grid by i, the height of a vertex equals its position
 * along the keys, with the reference as key 0. Most tests set a weight, an interpolation type or
 * target data on a ProgressiveScene and compare one vertex, while the last builds its own
 * two-channel scene to check offsets that pass through surface frames.
 */
#include <gtest/gtest.h>

#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::Raised;
using fixtures::TestScene;

// Two or three targets raising the grid by 1, 2 (and 3); the curve maps frames 0..200 to 0..2.
struct ProgressiveScene {
  explicit ProgressiveScene(int targets, float weight, int interpolation = 0) : s(fixtures::Grid(3, 3)) {
    std::vector<INode*> nodes;
    for (int i = 1; i <= targets; ++i)
      nodes.push_back(s.AddMeshNode(L"t" + std::to_wstring(i), Raised(fixtures::Grid(3, 3), static_cast<float>(i))));
    channel = s.AddChannel(nodes, weight);
    s.SetChannelInt(param::InterpolationType, 0, interpolation);
    // A weight w reads the curve at frame 100 * w, which gives the progression w. With n targets,
    // 1 stands for the last of n sections, so the linear height is w * n: weight 0.75 with two
    // targets gives 1.5.
    s.Params().SetKey(param::ProgressionCurve, 0, 0, 0.0f);
    s.Params().SetKey(param::ProgressionCurve, 0, 200 * TICKS_PER_FRAME, 2.0f);
  }
  // Evaluates on each call, so parameter and target changes made between two calls take effect.
  // Vertex 4 is the centre of the 3 by 3 grid.
  float Z(int k = 4) { return s.Evaluate().verts[k].z; }
  TestScene s;
  kVaneLocalData* channel;
};

TEST(ProgressiveMorphTest, WeightPicksSectionAndPosition) {
  struct Case {
    float weight, z;
  };
  // Weight 1.2 gives a progression beyond 1, which stays on the last target.
  for (const Case c :
       {Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{0.75f, 1.5f}, Case{1.0f, 2.0f}, Case{1.2f, 2.0f}, Case{0.0f, 0.0f}}) {
    ProgressiveScene p(2, c.weight);
    EXPECT_FLOAT_EQ(p.Z(), c.z) << "weight " << c.weight;
  }
}

TEST(ProgressiveMorphTest, EveryInterpolationEndsOnTheLastTarget) {
  for (int type : {0, 1, 2, 3}) {
    ProgressiveScene p(3, 1.0f, type);
    EXPECT_NEAR(p.Z(), 3.0f, 1e-5f) << "type " << type;
  }
}

TEST(ProgressiveMorphTest, HermiteWithoutTensionOrBiasPassesThroughEveryKey) {
  for (int key = 1; key <= 4; ++key) {
    // With four targets, weight key / 4 lands exactly on a key: 3 / 4 * 4 = 3.
    ProgressiveScene p(4, static_cast<float>(key) / 4.0f, 2);
    EXPECT_NEAR(p.Z(), static_cast<float>(key), 1e-5f) << "key " << key;
  }
}

TEST(ProgressiveMorphTest, UnknownInterpolationTypeGivesNoOffset) {
  ProgressiveScene p(2, 0.75f, 7);
  // The grid lies at z = 0, so a height of 0 means the vertex did not move.
  EXPECT_EQ(p.Z(), 0.0f);
}

TEST(ProgressiveMorphTest, MultiplierZeroMakesATargetACopyOfTheReference) {
  ProgressiveScene p(2, 0.5f);
  p.channel->ProgTargs[0]->progTargetMultiplier = 0.0f;
  EXPECT_FLOAT_EQ(p.Z(), 0.0f);
  ProgressiveScene q(2, 0.75f);
  // The key heights are now 0, 0 and 2, and progression 0.75 lies in the middle of the second
  // section.
  q.channel->ProgTargs[0]->progTargetMultiplier = 0.0f;
  EXPECT_FLOAT_EQ(q.Z(), 1.0f);  // halfway between the reference and target 1
}

TEST(ProgressiveMorphTest, OutOfRangeHandlingWrapsTheProgression) {
  ProgressiveScene p(2, 0.625f);  // curve value 1.25
  // Replaces the end key, so the curve climbs twice as fast: weight 0.625 reads frame 62.5, and
  // 62.5 / 200 * 4 = 1.25. Times two sections, the wrapped 0.25 gives 0.5 and the mirrored 0.75
  // gives 1.5.
  p.s.Params().SetKey(param::ProgressionCurve, 0, 200 * TICKS_PER_FRAME, 4.0f);
  p.s.SetChannelInt(param::OutOfRangeProgressionHandling, 0, 1);
  EXPECT_FLOAT_EQ(p.Z(), 0.5f);  // wraps to 0.25
  p.s.SetChannelInt(param::OutOfRangeProgressionHandling, 0, 2);
  EXPECT_FLOAT_EQ(p.Z(), 1.5f);  // ping-pongs to 0.75
}

TEST(ProgressiveMorphTest, TargetsAreCachedFromTheirNodesOnce) {
  ProgressiveScene p(2, 1.0f);
  p.Z();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(p.channel->ProgTargs[i]->cachedVertexCount, 9);
    EXPECT_EQ(p.channel->ProgTargs[i]->paintMask.Count(), 9);
  }
  // Editing a node changes nothing until a recache is asked for.
  auto* tri = static_cast<TriObject*>(p.channel->ProgTargs[1]->targetNode->GetObjectRef());
  for (Point3& v : tri->mesh.verts) v.z = 10.0f;
  EXPECT_FLOAT_EQ(p.Z(), 2.0f);
  p.channel->ProgTargs[1]->recacheRequested = 1;
  EXPECT_FLOAT_EQ(p.Z(), 10.0f);
}

TEST(ProgressiveMorphTest, PaintMaskBlendsTowardThePreviousKey) {
  ProgressiveScene p(2, 1.0f);
  vLocalMeshData* last = p.channel->ProgTargs[1];
  // The first evaluation sizes the paint mask to the vertex count. Filling it earlier would have
  // no entries to write.
  p.Z();
  last->localUsePaint = 1;
  last->paintMask.Mutable().Fill(0.5f);
  EXPECT_FLOAT_EQ(p.Z(), 1.5f);  // halfway between target 0 and target 1
}

TEST(ProgressiveMorphTest, ObjectSpaceChannelMovesByItsOffsetWhenAnotherChannelIsSurfaceSpace) {
  // A surface-space channel before it makes the frames of the mesh below be built; the
  // object-space offsets go into those frames and come back out at the write-back. On a
  // cylinder no frame is the identity, so a missing step shows.
  const Mesh base = fixtures::Cylinder(8, 4, 1.0f, 3.0f);
  for (bool surfaceChannel : {false, true}) {
    TestScene s(base);
    s.Params().SetValue(param::SurfaceAlgorithm, 0, 4);
    // This target equals the base and adds no offset of its own. The channel is there only to
    // decide whether surface frames get built, so both passes must give the same positions.
    s.AddChannel({s.AddMeshNode(L"rest", base)});
    s.SetChannelInt(param::MorphType, 0, surfaceChannel ? 1 : 0);
    s.AddChannel({s.AddMeshNode(L"t1", Raised(base, 1.0f)), s.AddMeshNode(L"t2", Raised(base, 2.0f))}, 0.75f);
    s.SetChannelInt(param::MorphType, 1, 0);
    // The curve belongs to channel 1. Weight 0.75 over two targets gives 1.5, halfway between the
    // lifts of 1 and 2.
    s.Params().SetKey(param::ProgressionCurve, 1, 0, 0.0f);
    s.Params().SetKey(param::ProgressionCurve, 1, 100 * TICKS_PER_FRAME, 1.0f);
    const Mesh& out = s.Evaluate();
    for (int k = 0; k < base.getNumVerts(); ++k) {
      const Point3 expected = base.verts[k] + Point3(0, 0, 1.5f);
      EXPECT_NEAR(out.verts[k].x, expected.x, 1e-5f) << surfaceChannel << " vertex " << k;
      EXPECT_NEAR(out.verts[k].y, expected.y, 1e-5f) << surfaceChannel << " vertex " << k;
      EXPECT_NEAR(out.verts[k].z, expected.z, 1e-5f) << surfaceChannel << " vertex " << k;
    }
  }
}

}  // namespace
