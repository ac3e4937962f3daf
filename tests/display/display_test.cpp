// The display override's lines, the empty world box, and the paint-mask colours written at
// the end of each evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frames/surface_algorithm.h"
#include "host/poly_object.h"
#include "host/view_exp.h"
#include "host/viewport.h"
#include "paint/paint_mask_colours.h"
#include "paint/paint_session.h"
#include "script/ikelvane_fp.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::TestScene;

// The modifier on a 3 x 3 grid with one channel whose target lifts every vertex by 1, with
// the frame display on and the frames built on the surface (MorphType 1).
class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() : s(fixtures::Grid(3, 3)) {
    s.AddChannel({s.AddMeshNode(L"lifted", fixtures::Raised(fixtures::Grid(3, 3), 1.0f))});
    s.SetChannelInt(param::MorphType, 0, 1);
    s.Params().SetValue(param::DisplayReferenceTransforms, 0, 1);
    // The node stands 5 units along x, so positions in world space would differ from the
    // object-space ones the tests expect.
    s.node->SetObjectTM(TransMatrix({5, 0, 0}));
  }

  // Evaluates, then draws the node once.
  std::vector<LineBatch> Draw() {
    // Drawing uses what the last evaluation recorded, so a parameter changed by a test shows only
    // after this call.
    s.Evaluate();
    ViewExp view;
    DisplayModifiers(s.node, 0, view);
    return view.getGW()->Batches();
  }
  // Joins the batches in drawing order; the tests rely on fixed positions in this list.
  std::vector<DrawnLine> Lines() {
    std::vector<DrawnLine> all;
    for (const LineBatch& b : Draw()) all.insert(all.end(), b.lines.begin(), b.lines.end());
    return all;
  }

  TestScene s;
};

TEST_F(DisplayTest, DrawsReferenceAndCurrentFramesInObjectSpaceWithTheNodesTransform) {
  const std::vector<LineBatch> batches = Draw();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].transform, TransMatrix({5, 0, 0}));
  EXPECT_EQ(batches[0].rndLimits & GW_ILLUM, 0u);  // drawn unlit
  const std::vector<DrawnLine>& lines = batches[0].lines;
  ASSERT_EQ(lines.size(), 9u * 3u + 9u * 6u);
  // Reference axes of vertex 0 in red, green, blue from its position; then the current
  // frames' axes in the darker colours, from before and after the morph.
  EXPECT_EQ(lines[0].color, Point3(1, 0, 0));
  EXPECT_EQ(lines[1].color, Point3(0, 1, 0));
  EXPECT_EQ(lines[2].color, Point3(0, 0, 1));
  EXPECT_EQ(lines[0].a, Point3(0, 0, 0));
  const DrawnLine& current = lines[27];
  EXPECT_EQ(current.color, Point3(0.5f, 0, 0));
  EXPECT_EQ(current.a, Point3(0, 0, 0));
  EXPECT_EQ(lines[27 + 3].a, Point3(0, 0, 1));  // after: lifted by the target
  EXPECT_EQ(lines[27 + 5].color, Point3(0, 0, 0.5f));
}

TEST_F(DisplayTest, NothingIsDrawnWhileTheFrameDisplayIsOff) {
  s.Params().SetValue(param::DisplayReferenceTransforms, 0, 0);
  // The vertex vectors are switched on to show that they depend on the frame display: alone they
  // draw nothing and ask for no redraw.
  s.Params().SetValue(param::DisplayVertexVectors, 0, 1);
  const int redraws = GetCOREInterface()->RedrawCount();
  EXPECT_TRUE(Draw().empty());
  EXPECT_EQ(GetCOREInterface()->RedrawCount(), redraws);
}

TEST_F(DisplayTest, RestoresTheRenderLimitsAndAsksForANormalRedraw) {
  s.Evaluate();
  ViewExp view;
  // Two flags are set so that both effects can be told apart: the batch must lose GW_ILLUM and
  // keep GW_FLAT, and afterwards the view must have both again.
  view.getGW()->setRndLimits(GW_ILLUM | GW_FLAT);
  const int redraws = GetCOREInterface()->RedrawCount();
  EXPECT_EQ(s.mod->Display(0, s.node, &view, 0, nullptr), 0);
  EXPECT_EQ(view.getGW()->getRndLimits(), GW_ILLUM | GW_FLAT);
  EXPECT_EQ(view.getGW()->Batches().at(0).rndLimits, GW_FLAT);
  EXPECT_EQ(GetCOREInterface()->RedrawCount(), redraws + 1);
  EXPECT_EQ(GetCOREInterface()->LastRedrawFlags(), REDRAW_NORMAL);
}

TEST_F(DisplayTest, LimitDisplayDrawsOnlyTheChosenVertex) {
  s.Params().SetValue(param::LimitDisplay, 0, 1);
  s.Params().SetValue(param::LimitDisplayVertIndex, 0, 0);
  const std::vector<DrawnLine> lines = Lines();
  ASSERT_EQ(lines.size(), 9u);
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].a, i < 6 ? Point3(0, 0, 0) : Point3(0, 0, 1)) << i;
  s.Params().SetValue(param::LimitDisplayVertIndex, 0, 9);  // past the last vertex: skipped
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DisplayTest, ScaleTwoDoublesEveryAxisLine) {
  const std::vector<DrawnLine> unit = Lines();
  s.Params().SetValue(param::DisplayReferenceTransformsScale, 0, 2.0f);
  const std::vector<DrawnLine> doubled = Lines();
  ASSERT_EQ(doubled.size(), unit.size());
  for (size_t i = 0; i < unit.size(); ++i) {
    // The scale acts on the length only, so the start points stay where they were.
    EXPECT_EQ(doubled[i].a, unit[i].a);
    EXPECT_FLOAT_EQ(Length(doubled[i].b - doubled[i].a), 2.0f * Length(unit[i].b - unit[i].a)) << i;
  }
}

TEST_F(DisplayTest, VertexVectorsRunFromBeforeToAfterWithATick) {
  s.Params().SetValue(param::DisplayVertexVectors, 0, 1);
  s.Params().SetValue(param::LimitDisplay, 0, 1);
  s.Params().SetValue(param::LimitDisplayVertIndex, 0, 4);
  const std::vector<DrawnLine> lines = Lines();
  // Three reference axes, six current ones, then the vector and its tick at 9 and 10.
  ASSERT_EQ(lines.size(), 3u + 6u + 2u);
  const Point3 yellow{1, 0.8f, 0};
  // Vertex 4 is the middle of the grid and moves from z = 0 to z = 1. The vector runs 0.01 past
  // the new position, and the tick covers just that last piece, from 1 to 1.01.
  EXPECT_EQ(lines[9], (DrawnLine{{1, 1, 0}, {1, 1, 1.01f}, yellow}));
  EXPECT_EQ(lines[10], (DrawnLine{{1, 1, 1}, {1, 1, 1.01f}, yellow}));
}

TEST_F(DisplayTest, TheTriangleMeshPipelineRecordsFramesAndPositionsOnlyWhileTheDisplayIsOn) {
  s.Params().SetValue(param::DisplayReferenceTransforms, 0, 0);
  s.Evaluate();
  // The arrays have to be empty and not merely unused, since the display works from them.
  EXPECT_TRUE(s.mod->currentFramesShown.empty());
  EXPECT_TRUE(s.mod->positionsAfter.empty());
  s.Params().SetValue(param::DisplayReferenceTransforms, 0, 1);
  s.Evaluate();
  EXPECT_EQ(s.mod->currentFramesShown.Count(), 9);
  ASSERT_EQ(s.mod->positionsBefore.Count(), 9);
  // Vertex 8 is the far corner of the grid, so a full copy of both position arrays is needed to
  // get it right.
  EXPECT_EQ(s.mod->positionsBefore[8], Point3(2, 2, 0));
  EXPECT_EQ(s.mod->positionsAfter[8], Point3(2, 2, 1));
}

TEST_F(DisplayTest, TheVertexLimitedPathDrawsFrameKAtTheKthListedVertex) {
  s.Params().SetValue(param::DoVertLimit, 0, 1);
  // The list is deliberately unsorted. Frames are stored by place in the list, so using k itself
  // as the vertex number would put the first frame at vertex 0 instead of 5.
  s.mod->vertLimitArray = {5, 0, 7};
  const std::vector<DrawnLine> lines = Lines();
  ASSERT_EQ(lines.size(), 3u * 3u + 3u * 6u);
  const Point3 listed[3] = {{2, 1, 0}, {0, 0, 0}, {1, 2, 0}};  // vertices 5, 0 and 7
  for (int k = 0; k < 3; ++k) {
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(lines[static_cast<size_t>(3 * k + r)].a, listed[k]) << k;
      // The 9 reference lines of the three listed vertices come first, then six lines for each:
      // those of k = 1 start at 15, with the frame after the morph at 18.
      EXPECT_EQ(lines[static_cast<size_t>(9 + 6 * k + r)].a, listed[k]) << k;
      EXPECT_EQ(lines[static_cast<size_t>(9 + 6 * k + 3 + r)].a, listed[k] + Point3(0, 0, 1)) << k;
    }
  }
}

// The frames are recorded as stored (inverted); the display draws the rows of their inverse,
// the frame's own axes: on a tilted grid the blue axis is the grid's normal.
TEST(FrameAxesTest, BlueAxisIsTheSurfaceNormal) {
  Mesh tilted = fixtures::Grid(3, 3);
  // The tilt makes the normal differ from the z axis and the rotation differ from its inverse, so
  // drawing the stored matrix without inverting it would fail.
  for (Point3& p : tilted.verts) p = p * RotateXMatrix(0.5f);
  const Point3 normal = Normalize(Point3(0, 0, 1) * RotateXMatrix(0.5f));
  TestScene s(tilted);
  s.AddChannel({s.AddMeshNode(L"lifted", fixtures::Raised(tilted, 1.0f))});
  s.SetChannelInt(param::MorphType, 0, 1);
  s.Params().SetValue(param::DisplayReferenceTransforms, 0, 1);
  s.Params().SetValue(param::LimitDisplay, 0, 1);
  s.Params().SetValue(param::LimitDisplayVertIndex, 0, 4);
  s.Evaluate();
  ViewExp view;
  DisplayModifiers(s.node, 0, view);
  const std::vector<DrawnLine>& lines = view.getGW()->Batches().at(0).lines;
  ASSERT_EQ(lines.size(), 9u);
  for (size_t blue : {2u, 5u, 8u}) {  // reference, current before and after
    // Only the direction up to its sign is tested, hence the absolute value.
    EXPECT_NEAR(std::fabs(DotProd(Normalize(lines[blue].b - lines[blue].a), normal)), 1.0f, 1e-5f) << blue;
  }
}

// The reference frames shown are the u-dominant ones, whatever the channels use.
TEST(FrameAxesTest, ReferenceFramesComeFromTheUDominantTable) {
  Mesh bumped = fixtures::Grid(4, 4);
  // The heights step through 0, 0.6, 1.2, 0.3 and 0.9 by vertex number, which gives an uneven
  // surface on which the u-dominant and v-dominant frames come out different.
  for (int k = 0; k < bumped.getNumVerts(); ++k) bumped.verts[k].z = 0.3f * static_cast<float>((k * 7) % 5);
  TestScene s(bumped);
  s.AddChannel({s.AddMeshNode(L"lifted", fixtures::Raised(bumped, 1.0f))});
  s.SetChannelInt(param::MorphType, 0, 1);
  // The channel is set to the other dominance, so a display that followed the channel would draw
  // the wrong table.
  s.SetChannelInt(param::UVDominance, 0, 1);
  s.SetChannelInt(param::MapChannel, 0, 1);
  s.Params().SetValue(param::SurfaceAlgorithm, 0, kMapGradient);
  s.Params().SetValue(param::DisplayReferenceTransforms, 0, 1);
  s.Evaluate();
  const vLocalMeshData& rec = *s.Record();
  // If the two tables were equal, the comparison below could not tell which of them was drawn.
  ASSERT_NE(rec.uDominantTransforms, rec.vDominantTransforms);
  EXPECT_TRUE(TestScene::Statements().empty());
  ViewExp view;
  DisplayModifiers(s.node, 0, view);
  const std::vector<DrawnLine>& lines = view.getGW()->Batches().at(0).lines;
  ASSERT_GE(lines.size(), 3u * 16u);
  for (int i = 0; i < 16; ++i) {
    // The table holds inverted frames. Inverting once more gives the axes as rows, and each line
    // ends at the vertex plus one row.
    const Matrix3 axes = Inverse(rec.uDominantTransforms[i]);
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(lines[static_cast<size_t>(3 * i + r)].b, bumped.verts[i] + axes.GetRow(r)) << i << " " << r;
  }
}

TEST_F(DisplayTest, TheWorldBoxOfTheDisplayIsEmpty) {
  s.Evaluate();
  ViewExp view;
  EXPECT_TRUE(ModifiersWorldBoundBox(s.node, 0, view).IsEmpty());
  Box3 box;
  // The box starts with a point in it, so the test sees that the call empties it and does not just
  // leave it alone.
  box += Point3(1, 2, 3);
  s.mod->GetWorldBoundBox(0, s.node, &view, box, nullptr);
  EXPECT_TRUE(box.IsEmpty());
}

TEST(PaintMaskColourTest, RampAndGrey) {
  struct Case {
    float v;
    Point3 ramp, grey;
  };
  // The ramp goes from dark blue through red at 0.5 to yellow at 1: at 0.75 green is halfway up,
  // giving (1, 0.5, 0). Values above 1 stay yellow in the ramp, while the grey is not limited and
  // 1.5 gives 1.5 in each component.
  for (const Case& c : {Case{0.0f, {0, 0, 0.5f}, {0, 0, 0}}, Case{0.5f, {1, 0, 0}, {0.5f, 0.5f, 0.5f}},
                        Case{0.75f, {1, 0.5f, 0}, {0.75f, 0.75f, 0.75f}}, Case{1.0f, {1, 1, 0}, {1, 1, 1}},
                        Case{1.5f, {1, 1, 0}, {1.5f, 1.5f, 1.5f}}}) {
    EXPECT_EQ(PaintMaskColour(c.v, true), c.ramp) << c.v;
    EXPECT_EQ(PaintMaskColour(c.v, false), c.grey) << c.v;
  }
}

// Adds a mask of 0.75 at all 9 vertices to the first target of the first channel; both numbers
// count from 1. One value throughout means that each coloured vertex must show the same colour.
class MaskColourTest : public DisplayTest {
 protected:
  void SetUp() override {
    vLocalMeshData* target = s.mod->TargetAt(1, 1);
    target->paintMask.SetCount(9);
    target->paintMask.Mutable().Fill(0.75f);
    // This count is kept apart from the array and is set here to the grid's 9 vertices to go with
    // the mask.
    target->paintMaskVertexCount = 9;
  }
};

// Both triangle pipelines colour the whole mesh: the vertex-limited one too.
TEST_F(MaskColourTest, SetPaintTempDisplayShowsTheMaskAtTheNextEvaluation) {
  // Only vertex 4 is listed, yet all 9 map vertices are expected below, so colouring just the
  // listed vertices would fail the second round.
  s.mod->vertLimitArray = {4};
  for (int limited : {0, 1}) {
    s.Params().SetValue(param::DoVertLimit, 0, limited);
    if (vLocalMeshData* rec = s.Record()) rec->recacheRequested = 1;  // the limit changes what is cached
    // Each round starts with the temporary display off and expects no colours, which also proves
    // that those of the round before are gone.
    SetPaintTempDisplay(*s.mod, 1, 1, 0);
    s.Params().SetValue(param::ColorPaintDisplay, 0, 1);
    EXPECT_FALSE(s.Evaluate().mapSupport(0)) << limited;
    SetPaintTempDisplay(*s.mod, 1, 1, 1);
    const Mesh& ramp = s.Evaluate();
    ASSERT_EQ(ramp.getNumMapVerts(0), 9) << limited;
    // The mask value 0.75 is halfway between red and yellow on the ramp.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(ramp.mapVerts(0)[k], Point3(1, 0.5f, 0)) << limited;
    // Map faces must repeat the vertex numbers of the mesh faces. Only then does map vertex k
    // colour mesh vertex k.
    for (int f = 0; f < ramp.getNumFaces(); ++f)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(ramp.mapFaces(0)[f].t[c], ramp.faces[f].v[c]) << limited;
    s.Params().SetValue(param::ColorPaintDisplay, 0, 0);
    EXPECT_EQ(s.Evaluate().mapVerts(0)[4], Point3(0.75f, 0.75f, 0.75f)) << limited;
  }
}

TEST_F(MaskColourTest, AMaskThatDoesNotFitOrAMissingTargetShowsWhite) {
  SetPaintTempDisplay(*s.mod, 1, 1, 1);
  // Four values cannot be matched to 9 vertices, so the mask is left aside and white is shown.
  s.mod->TargetAt(1, 1)->paintMask.SetCount(4);
  EXPECT_EQ(s.Evaluate().mapVerts(0)[4], Point3(1, 1, 1));
  // Channel 1 has a single target, so target 2 does not exist. The display falls back to white
  // instead of keeping earlier colours.
  SetPaintTempDisplay(*s.mod, 1, 2, 1);
  EXPECT_EQ(s.Evaluate().mapVerts(0)[4], Point3(1, 1, 1));
}

TEST_F(MaskColourTest, WhilePaintingDisplayPaintDecides) {
  // The target is chosen through the painting state here, without SetPaintTempDisplay, so that
  // DisplayPaint alone switches the colours.
  s.mod->displayChannelIndex = s.mod->displayTargetIndex = 1;
  s.mod->paintingActive = 1;
  s.mod->vertLimitArray = {4};
  for (int limited : {0, 1}) {
    s.Params().SetValue(param::DoVertLimit, 0, limited);
    if (vLocalMeshData* rec = s.Record()) rec->recacheRequested = 1;  // the limit changes what is cached
    s.Params().SetValue(param::DisplayPaint, 0, 0);
    EXPECT_FALSE(s.Evaluate().mapSupport(0)) << limited;
    s.Params().SetValue(param::DisplayPaint, 0, 1);
    const Mesh& shown = s.Evaluate();
    ASSERT_EQ(shown.getNumMapVerts(0), 9) << limited;
    EXPECT_EQ(shown.mapVerts(0)[0], Point3(0.75f, 0.75f, 0.75f)) << limited;
  }
}

TEST(PolyMaskColourTest, ThePolygonMeshGetsTheColoursInMapZero) {
  Scene scene;
  PolyObject* obj = CreateEditablePolyObject();
  MNMesh& m = obj->GetMesh();
  for (int i = 0; i < 4; ++i) m.NewVert({static_cast<float>(i % 2), static_cast<float>(i / 2), 0});
  // The vertices are numbered row by row, so the corners are listed as 0, 1, 3, 2 to go round the
  // square; 0, 1, 2, 3 would cross over.
  m.NewFace({0, 1, 3, 2});
  m.FillInMesh();
  INode* node = scene.CreateNode(L"quad", obj);
  auto* mod = new kelvane();
  scene.ApplyModifier(node, mod);
  // The target is a copy of the quad and has the same four vertices, which the mask of four values
  // needs.
  INode* target = scene.CreateNode(L"target", obj->CloneObject());
  FPParams add{FPValue::Node(target), FPValue::Int(1)};
  FPValue result;
  mod->GetInterface(KELVANE_FP_INTERFACE_ID)->Invoke(kvAddMorphTarget, 0, result, &add);
  vLocalMeshData* t = mod->TargetAt(1, 1);
  ASSERT_NE(t, nullptr);
  t->paintMask = {0.0f, 0.25f, 0.5f, 1.0f};
  t->paintMaskVertexCount = 4;
  SetPaintTempDisplay(*mod, 1, 1, 1);
  // The return type is deduced as a value, so each call copies the mesh, and later edits to the
  // source mesh cannot change a result already taken.
  const auto shown = [&] { return static_cast<PolyObject*>(node->EvalWorldState(0).obj)->GetMesh(); };
  // The first round evaluates the quad as built. The end of that round gives the source mesh a map
  // of two vertices, which the second round then meets as its input.
  for (const char* incoming : {"without colours", "with a colour map of two vertices"}) {
    const MNMesh out = shown();
    ASSERT_TRUE(out.MapActive(0)) << incoming;
    ASSERT_EQ(out.M(0)->VNum(), 4) << incoming;
    EXPECT_EQ(out.M(0)->v[1], Point3(0.25f, 0.25f, 0.25f)) << incoming;
    EXPECT_EQ(out.M(0)->v[3], Point3(1, 1, 1)) << incoming;
    // A colour map of another vertex count is initialised again before it is coloured.
    m.SetMapNum(1);
    m.InitMap(0);
    MNMap& colours = *m.M(0);
    colours.setNumVerts(2);
    // The four corners point at map vertices 0 and 1 only, staying inside the two that exist.
    colours.f[0].tv = {0, 1, 1, 0};
  }
}

}  // namespace
