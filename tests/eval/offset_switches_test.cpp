// How the channel switches turn a target into vertex offsets: the frames an offset travels
// through, map values, and the selections that weigh it.
#include <gtest/gtest.h>

#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::Raised;
using fixtures::TestScene;

// Raised and pushed along the surface, so that frame coordinates differ from object space.
Mesh Sculpt(const Mesh& base) {
  Mesh m = base;
  for (int k = 0; k < m.getNumVerts(); ++k) m.verts[k] += Point3(0.3f, -0.2f * static_cast<float>(k % 2), 0.5f);
  return m;
}

std::vector<float> Z(const Mesh& m) {
  std::vector<float> z;
  for (int k = 0; k < m.getNumVerts(); ++k) z.push_back(m.verts[k].z);
  return z;
}

TEST(OffsetFramesTest, MorphModeOneCarriesTheOffsetThroughChannelAndStackFrames) {
  // On an undeformed mesh, the offset taken into the reference frame, out of the channel
  // frame and into the stack frame lands exactly on the target, for either dominance when
  // the write-back undoes the same stack table.
  struct Case {
    const char* name;
    int targets, channelMode, targetMode, uvDominance;
  };
  for (const Case c : {Case{"channel mode", 1, 1, -1, 0}, Case{"target mode", 1, 0, 1, 0}, Case{"v dominant", 1, 1, -1, 1},
                       Case{"progressive", 2, 1, -1, 0}}) {
    const Mesh base = fixtures::Cylinder(6, 3, 1.0f, 2.0f);  // frames that turn around the mesh
    TestScene s(base);
    s.Params().SetValue(param::SurfaceAlgorithm, 0, 1);  // two different tables
    std::vector<INode*> nodes(static_cast<size_t>(c.targets), s.AddMeshNode(L"t", Sculpt(base)));
    kVaneLocalData* ch = s.AddChannel(nodes);
    ch->ProgTargs[0]->localMorphMode = c.targetMode;
    s.SetChannelInt(param::MorphType, 0, 1);
    s.SetChannelInt(param::MorphMode, 0, c.channelMode);
    s.SetChannelInt(param::UVDominance, 0, c.uvDominance);
    s.Params().SetValue(param::MorphUVDominance, 0, c.uvDominance);  // the write-back undoes the same table
    s.Params().SetKey(param::ProgressionCurve, 0, 0, 0.0f);
    s.Params().SetKey(param::ProgressionCurve, 0, 100 * TICKS_PER_FRAME, 1.0f);
    const Mesh& out = s.Evaluate();
    const Mesh expected = Sculpt(base);
    for (int k = 0; k < base.getNumVerts(); ++k) {
      EXPECT_NEAR(out.verts[k].x, expected.verts[k].x, 1e-5f) << c.name << " " << k;
      EXPECT_NEAR(out.verts[k].y, expected.verts[k].y, 1e-5f) << c.name << " " << k;
      EXPECT_NEAR(out.verts[k].z, expected.verts[k].z, 1e-5f) << c.name << " " << k;
    }
  }
}

// A 3x2 grid whose map channel 1 holds x / 2 times scale in u (0, 0.5, 1 across a row
// unscaled); the target is raised by 1, so a vertex rises by its weight factor.
struct MapScene {
  explicit MapScene(int useMap, int clampMap = 0, float scale = 1.0f) : s(Scaled(scale)) {
    s.AddChannel({s.AddMeshNode(L"t", Raised(fixtures::Grid(3, 2), 1.0f))});
    s.SetChannelInt(param::UseMap, 0, useMap);
    s.SetChannelInt(param::WhichMap, 0, 1);
    s.SetChannelInt(param::ClampMap, 0, clampMap);
  }
  static Mesh Scaled(float scale) {
    Mesh m = fixtures::Grid(3, 2);
    for (int k = 0; k < m.getNumMapVerts(1); ++k) m.mapVerts(1)[k].x *= scale;
    return m;
  }
  std::vector<float> Row() {
    const std::vector<float> z = Z(s.Evaluate());
    return {z[0], z[1], z[2]};
  }
  TestScene s;
};

TEST(MapValuesTest, UseMapOneReadsTheValueAndAnyOtherNonZeroInvertsIt) {
  struct Case {
    int useMap;
    std::vector<float> row;
  };
  for (const Case& c :
       {Case{0, {1, 1, 1}}, Case{1, {0, 0.5f, 1}}, Case{2, {1, 0.5f, 0}}, Case{3, {1, 0.5f, 0}}, Case{-1, {1, 0.5f, 0}}}) {
    MapScene m(c.useMap);
    EXPECT_EQ(m.Row(), c.row) << "UseMap " << c.useMap;
  }
}

TEST(MapValuesTest, ClampMapClampsOnlyWhenOne) {
  struct Case {
    int clamp;
    std::vector<float> row;
  };
  for (const Case& c : {Case{1, {0, 1, 1}}, Case{0, {0, 1, 2}}, Case{2, {0, 1, 2}}}) {
    MapScene m(1, c.clamp, 2.0f);
    EXPECT_EQ(m.Row(), c.row) << "ClampMap " << c.clamp;
  }
}

TEST(MapValuesTest, FaceCornerMapValuesAreAveragedPerVertex) {
  // Six map vertices, one per face corner: vertices 0 and 2 are corners of both faces.
  Mesh square = fixtures::FlatSquare();
  square.setNumMapVerts(1, 6);
  const float u[6] = {0.2f, 0.5f, 0.4f, 0.6f, 0.8f, 0.9f};
  for (int i = 0; i < 6; ++i) square.mapVerts(1)[i] = {u[i], 0, 0};
  square.mapFaces(1)[0].setTVerts(0, 1, 2);
  square.mapFaces(1)[1].setTVerts(3, 4, 5);
  TestScene s(square);
  s.AddChannel({s.AddMeshNode(L"t", Raised(square, 1.0f))});
  s.SetChannelInt(param::UseMap, 0, 1);
  s.SetChannelInt(param::WhichMap, 0, 1);
  const std::vector<float> z = Z(s.Evaluate());
  EXPECT_FLOAT_EQ(z[0], 0.4f);  // (0.2 + 0.6) / 2
  EXPECT_FLOAT_EQ(z[1], 0.5f);
  EXPECT_FLOAT_EQ(z[2], 0.6f);  // (0.4 + 0.8) / 2
  EXPECT_FLOAT_EQ(z[3], 0.9f);
}

// A 2x2 grid with vertex 0 selected and soft values 0.25 (vertex 1) and 0 (vertices 2, 3).
Mesh SoftSelected() {
  Mesh m = fixtures::Grid(2, 2);
  m.selLevel = MESH_VERTEX;
  m.vertSel.Set(0);
  m.setVDataSupport(VDATA_SELECT);
  const float soft[4] = {0.0f, 0.25f, 0.0f, 0.0f};
  for (int k = 0; k < 4; ++k) m.vertexFloat(VDATA_SELECT)[k] = soft[k];
  return m;
}

TEST(SelectionWeightTest, StackSelectionWithSoftValues) {
  struct Case {
    int use;
    std::vector<float> z;
  };
  for (const Case& c : {Case{1, {1, 0.25f, 0, 0}}, Case{0, {1, 1, 1, 1}}}) {
    TestScene s(SoftSelected());
    s.AddChannel({s.AddMeshNode(L"t", Raised(fixtures::Grid(2, 2), 1.0f))});
    s.SetChannelInt(param::UseStackSelection, 0, c.use);
    EXPECT_EQ(Z(s.Evaluate()), c.z) << "UseStackSelection " << c.use;
  }
}

TEST(SelectionWeightTest, TargetSelectionNeedsATargetNode) {
  // The same weights (vertex 0 only) from a node or from a cache without a node.
  Mesh selected = Raised(fixtures::Grid(2, 2), 1.0f);
  selected.vertSel.Set(0);
  for (bool withNode : {true, false}) {
    TestScene s(fixtures::Grid(2, 2));
    vLocalMeshData* t = s.AddChannel({withNode ? s.AddMeshNode(L"t", selected) : nullptr})->ProgTargs[0];
    if (!withNode) {
      t->cachedVertexCount = 4;
      t->referenceCache = selected.verts.tab();
      t->selectionWeights = {1, 0, 0, 0};
    }
    s.SetChannelInt(param::UseTargetSelection, 0, 1);
    const std::vector<float> expected = withNode ? std::vector<float>{1, 0, 0, 0} : std::vector<float>{1, 1, 1, 1};
    EXPECT_EQ(Z(s.Evaluate()), expected) << withNode;
    if (withNode) {
      s.SetChannelInt(param::UseTargetSelection, 0, -1);
      EXPECT_EQ(Z(s.Evaluate()), (std::vector<float>{0, 1, 1, 1}));
    }
  }
}

}  // namespace
