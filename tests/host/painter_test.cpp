/*
 * Drives the painter with strokes on a flat grid and compares the callbacks, values and hits that
 * a recording canvas sees with results worked out by hand. The painter is shared by the whole
 * program, so the fixture resets it around each test, then registers the canvas and the node,
 * loads the points, updates the meshes and starts a session. During a stroke the painter calls the
 * canvas, which reads the gathered values back from the painter. The last two tests stand apart
 * and cover creating the painter by class id and the radius query of the point grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "host/painter.h"
#include "host/point_grid.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "support/mesh_fixtures.h"

namespace {

// A canvas that records the callbacks and, at each sample, the painter's values of one node.
class RecordingCanvas : public ReferenceTarget, public IPainterCanvasInterface_V5 {
 public:
  void* GetInterface(unsigned long id) override {
    // The canvas has two base classes and the pointer travels as void*, so it must be cast to the
    // interface first; a plain this could point at the wrong base.
    return id == PAINTERCANVASINTERFACE_V5 ? static_cast<IPainterCanvasInterface_V5*>(this) : nullptr;
  }
  bool StartStroke() override { return Log("start"); }
  bool PaintStroke(const StrokeSample& s) override {
    Log(std::string("sample") + (s.ctrl ? " ctrl" : "") + (s.alt ? " alt" : ""));
    int count = 0;
    // The values are copied while the sample is current. After a stroke with several samples,
    // values and hits therefore hold those of the last one.
    const float* v = ThePainter().RetrievePointGatherWeights(node, count);
    values.assign(v, v + count);
    // begin and end come from separate calls, so the painter must return a reference to one
    // container, not a copy.
    hits.assign(ThePainter().RetrievePointGatherHits(node).begin(), ThePainter().RetrievePointGatherHits(node).end());
    return true;
  }
  bool EndStroke() override { return Log("end"); }
  bool EndStroke(const Tab<StrokeSample>& samples) override { return Log("end with " + std::to_string(samples.Count())); }
  bool CancelStroke() override { return Log("cancel"); }
  bool SystemEndPaintSession() override { return Log("system end"); }
  bool Log(const std::string& s) {
    calls.push_back(s);
    return true;
  }

  INode* node = nullptr;
  std::vector<std::string> calls;
  std::vector<float> values;
  std::vector<int> hits;
};

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ThePainter().Reset();
    // The grid has 121 points one unit apart, and (x, y) is vertex 11 * y + x. The expected hits
    // below use this numbering.
    node = scene.CreateNode(L"grid", fixtures::MakeTriObject(fixtures::Grid(11, 11)));
    canvas.node = node;
    Tab<INode*> nodes;
    nodes.Append(node);
    PainterInterface& p = ThePainter();
    ASSERT_TRUE(p.InitializeCallback(&canvas));
    p.InitializeNodes(0, nodes);
    const Mesh& m = static_cast<TriObject*>(node->GetObjectRef())->GetMesh();
    // The points are given in world space. The node has no transform yet, so its mesh points can
    // be used as they are.
    p.LoadCustomPointGather(m.getNumVerts(), m.verts.data(), node);
    p.SetEnablePointGather(true);
    p.SetUpdateOnSample(true);
    p.UpdateMeshes(true);
    p.StartPaintSession();
  }
  void TearDown() override { ThePainter().Reset(); }

  BrushStroke At(Point3 centre, float radius, int falloff = kFalloffLinear, float strength = 1.0f) {
    BrushStroke s;
    s.points = {centre};
    s.radius = radius;
    s.strength = strength;
    s.falloff = falloff;
    return s;
  }

  Scene scene;
  INode* node = nullptr;
  RecordingCanvas canvas;
};

TEST_F(PainterTest, CallsTheCanvasInOrderWithTheKeyStates) {
  BrushStroke s = At({5, 5, 0}, 1.5f);
  s.points.push_back({6, 5, 0});
  s.ctrl = true;
  ASSERT_TRUE(ThePainter().Stroke(s));
  // Each position makes one sample, and both forms of EndStroke are called, the plain one first. A
  // cancelled stroke calls neither of them.
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"start", "sample ctrl", "sample ctrl", "end", "end with 2"}));
  canvas.calls.clear();
  s.ctrl = false;
  s.alt = true;
  s.cancel = true;
  ThePainter().Stroke(s);
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"start", "sample alt", "sample alt", "cancel"}));
}

TEST_F(PainterTest, StrokeValuesFollowRadiusStrengthAndFalloff) {
  // Vertex 60 is (5, 5); its neighbours (6, 5) and (7, 5) are vertices 61 and 62.
  struct Case {
    int falloff;
    float strength;
    float at0, at1, at2;
  };
  // With radius 2 the three vertices lie at x = 0, 0.5 and 1 of the radius. Linear gives 1 - x and
  // smooth 1 - (3x^2 - 2x^3); the two agree at all three places, so a smooth stroke at x = 0.25
  // follows below. Constant gives the full strength inside, but the rim itself is outside.
  for (const Case& c : {Case{kFalloffLinear, 1.0f, 1.0f, 0.5f, 0.0f}, Case{kFalloffSmooth, 1.0f, 1.0f, 0.5f, 0.0f},
                        Case{kFalloffConstant, 0.5f, 0.5f, 0.5f, 0.0f}}) {
    ThePainter().Stroke(At({5, 5, 0}, 2.0f, c.falloff, c.strength));
    ASSERT_EQ(canvas.values.size(), 121u);
    EXPECT_FLOAT_EQ(canvas.values[60], c.at0) << c.falloff;
    EXPECT_FLOAT_EQ(canvas.values[61], c.at1) << c.falloff;
    EXPECT_FLOAT_EQ(canvas.values[62], c.at2) << c.falloff;  // on the rim
  }
  ThePainter().Stroke(At({5, 5, 0}, 1.0f, kFalloffSmooth));
  // x = 0.5 on the smooth curve: 1 - (3/4 - 2/8)
  ThePainter().Stroke(At({5.5f, 5, 0}, 1.0f, kFalloffSmooth));
  EXPECT_FLOAT_EQ(canvas.values[60], 0.5f);
  ThePainter().Stroke(At({5.25f, 5, 0}, 1.0f, kFalloffSmooth));
  // The centre is 0.25 from vertex 60, so x^2 is 0.0625, x^3 is 0.015625 and the value is 0.84375;
  // linear falloff would give 0.75.
  EXPECT_FLOAT_EQ(canvas.values[60], 1.0f - (3.0f * 0.0625f - 2.0f * 0.015625f));
}

TEST_F(PainterTest, HitsAreTheTouchedPointsAscendingAndLaterSamplesClearEarlierOnes) {
  BrushStroke s = At({2, 2, 0}, 1.1f);
  s.points.push_back({8, 8, 0});
  ThePainter().Stroke(s);
  // Radius 1.1 reaches vertex 96 at (8, 8) and its four direct neighbours, but not the diagonal
  // ones at about 1.41. Nothing is left from the first sample around vertex 24.
  EXPECT_EQ(canvas.hits, (std::vector<int>{85, 95, 96, 97, 107}));
  for (int i = 0; i < 121; ++i) {
    const bool hit = std::find(canvas.hits.begin(), canvas.hits.end(), i) != canvas.hits.end();
    // The list of hits and the full array must agree: a vertex not in the list has value zero.
    EXPECT_EQ(canvas.values[static_cast<size_t>(i)] > 0.0f, hit) << i;
  }
}

TEST_F(PainterTest, WithoutSampleUpdatesOneSampleCarriesTheStrokesLargestValues) {
  ThePainter().SetUpdateOnSample(false);
  BrushStroke s = At({2, 2, 0}, 1.1f);
  s.points.push_back({3, 2, 0});
  ThePainter().Stroke(s);
  // The canvas gets one merged sample, yet the final EndStroke still receives both positions.
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"start", "sample", "end", "end with 2"}));
  // The second position alone would give this vertex 1 - 1 / 1.1, about 0.09; the larger value is
  // kept.
  EXPECT_FLOAT_EQ(canvas.values[24], 1.0f);  // (2, 2): centre of the first position
  EXPECT_FLOAT_EQ(canvas.values[25], 1.0f);  // (3, 2): centre of the second
  // Vertex 26 at (4, 2) is within reach of the second position only.
  EXPECT_GT(canvas.values[26], 0.0f);
}

TEST_F(PainterTest, MirrorPaintsTheMirroredPositionToo) {
  // The grid runs from 0 to 10 in its own x and y; each case places it to straddle the
  // mirror plane and paints at its own point (2, 5) or (5, 2), whose mirror image is (8, 5)
  // or (5, 8).
  struct Case {
    int axis;
    Matrix3 tm;
    Point3 at;
    std::vector<int> hits;
  };
  // Stands the flat grid upright so that it can straddle the z mirror plane: its y becomes world
  // z, lowered by 5. Grid point (5, 2) lands at (5, 0, -3), and its mirror image at z = 3 is grid
  // point (5, 8), vertex 93.
  const Matrix3 yToZ(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, -1, 0), Point3(0, 0, -5));
  for (const Case& c :
       {Case{0, TransMatrix({-5, 0, 0}), {-3, 5, 0}, {57, 63}}, Case{1, TransMatrix({0, -5, 0}), {5, -3, 0}, {27, 93}},
        Case{2, yToZ, {5, 0, -3}, {27, 93}}, Case{3, TransMatrix({-5, 0, 0}), {-3, 5, 0}, {57, 63}}}) {  // other axes mirror x
    node->SetObjectTM(c.tm);
    Tab<Point3> world;
    const Mesh& m = static_cast<TriObject*>(node->GetObjectRef())->GetMesh();
    // The node has moved, so its points are transformed to world space and loaded again before
    // UpdateMeshes.
    for (const Point3& p : m.verts) world.Append(p * node->GetObjectTM(0));
    ThePainter().LoadCustomPointGather(world.Count(), world.data(), node);
    ThePainter().UpdateMeshes(true);
    ThePainter().SetMirrorEnable(1);
    ThePainter().SetMirrorAxis(c.axis);
    // Radius 0.5 is less than the grid spacing, so each side of the mirror hits a single vertex.
    ThePainter().Stroke(At(c.at, 0.5f));
    EXPECT_EQ(canvas.hits, c.hits) << "axis " << c.axis;
  }
}

TEST_F(PainterTest, NoStrokeOutsideASessionAndTheSystemEndTellsTheCanvas) {
  ThePainter().RequestEndSession();
  EXPECT_FALSE(ThePainter().InPaintMode());
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"system end"}));
  EXPECT_FALSE(ThePainter().Stroke(At({5, 5, 0}, 1.0f)));
  EXPECT_EQ(canvas.calls.size(), 1u);
}

TEST_F(PainterTest, DeletedNodesAndCanvasesAreForgotten) {
  scene.DeleteNode(node);
  int count = -1;
  EXPECT_EQ(ThePainter().RetrievePointGatherWeights(node, count), nullptr);
  // The count is written even when there are no weights, replacing the -1 set above.
  EXPECT_EQ(count, 0);
  {
    RecordingCanvas shortLived;
    // This canvas is destroyed while still registered. The painter must drop its pointer then, or
    // the stroke below would call into a dead object.
    ThePainter().InitializeCallback(&shortLived);
  }
  EXPECT_FALSE(ThePainter().Stroke(At({5, 5, 0}, 1.0f)));
}

TEST(CoreInterfaceTest, CreatesThePainterByClassWhileItIsInstalled) {
  Interface* core = GetCOREInterface();
  Animatable* painter = core->CreateInstance(PAINTER_SUPER_CLASS_ID, PAINTERINTERFACE_CLASS_ID);
  ASSERT_NE(painter, nullptr);
  // Creating an instance gives access to the shared painter, not a new one, so the caller must not
  // delete it.
  EXPECT_EQ(painter->GetInterface(PAINTERINTERFACE_V5), &ThePainter());
  EXPECT_EQ(core->CreateInstance(OSM_CLASS_ID, PAINTERINTERFACE_CLASS_ID), nullptr);
  core->SetPainterInstalled(false);
  EXPECT_EQ(core->CreateInstance(PAINTER_SUPER_CLASS_ID, PAINTERINTERFACE_CLASS_ID), nullptr);
  // The setting belongs to the shared core interface, so it is put back for tests that run later.
  core->SetPainterInstalled(true);
}

TEST(PointGridTest, FindsExactlyThePointsWithinTheRadius) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-10.0f, 10.0f);
  Tab<Point3> points;
  for (int i = 0; i < 2000; ++i) points.Append({u(rng), u(rng), 0.1f * u(rng)});
  // A NaN point must neither upset the grid nor be found. The plain search below skips it too,
  // because comparing NaN with the radius is false.
  points.Append({NAN, 0, 0});
  PointGrid grid;
  grid.Build(points);
  // No point is more than about 28.3 from a query centre, so radius 40 must find all 2000 finite
  // points.
  for (float radius : {0.3f, 2.0f, 40.0f}) {
    for (int q = 0; q < 20; ++q) {
      const Point3 c{u(rng), u(rng), 0.0f};
      std::vector<std::pair<int, float>> found;
      grid.Within(c, radius, found);
      std::vector<int> got, want;
      for (const auto& [i, d] : found) got.push_back(i);
      for (int i = 0; i < points.Count(); ++i)
        if (Length(points[i] - c) < radius) want.push_back(i);
      // The comparison does not depend on the order in which the grid reports points; the plain
      // search already yields ascending indices.
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, want) << radius;
    }
  }
}

}  // namespace
