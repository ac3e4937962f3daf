// The paint session: painter acquisition, StartPaint's toggle, the canvas callbacks and
// what plain, Ctrl and blur strokes do to the painted mask.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/listener.h"
#include "host/poly_object.h"
#include "host/scene.h"
#include "host/script_engine.h"
#include "model/kelvane.h"
#include "paint/paint_canvas.h"
#include "paint/paint_session.h"
#include "params/param_description.h"
#include "params/param_ids.h"
#include "script/ikelvane_fp.h"
#include "support/mesh_fixtures.h"
#include "support/message_spy.h"

namespace {

// A strip of two quads as a polygon mesh:
//   3---4---5
//   |   |   |
//   0---1---2
PolyObject* QuadStripObject() {
  PolyObject* obj = CreateEditablePolyObject();
  MNMesh& m = obj->GetMesh();
  // Row by row with x running fastest: i = 4 gives 4 % 3 = 1 and 4 / 3 = 1, so vertex 4 is at (1,
  // 1). The integer division has to happen before the cast.
  for (int i = 0; i < 6; ++i) m.NewVert({static_cast<float>(i % 3), static_cast<float>(i / 3), 0});
  // The order of faces and corners matters: this face brings in edges (0,1) and (1,4), the next
  // one adds (1,2), and the blur test's expected values depend on that edge order.
  m.NewFace({0, 1, 4, 3});
  m.NewFace({1, 2, 5, 4});
  m.FillInMesh();
  return obj;
}

class PaintSessionTest : public ::testing::Test {
 protected:
  // The modifier on a 10 x 10 grid (100 vertices), one channel with one target.
  void SetUp() override {
    Build(fixtures::MakeTriObject(fixtures::Grid(10, 10)), fixtures::MakeTriObject(fixtures::Grid(10, 10)));
  }
  void TearDown() override {
    ThePainter().Reset();
    // The installed flag belongs to the global core interface, so a test that switches it off
    // would otherwise leave later tests without a painter.
    GetCOREInterface()->SetPainterInstalled(true);
  }

  // Can be called again inside a test. It empties the painter, listener and script logs, then
  // points node, mod and fp at new objects, so pointers taken from the previous modifier no longer
  // describe the one under test. Nodes already in the scene stay there.
  void Build(Object* base, Object* targetShape) {
    ThePainter().Reset();
    the_listener->edit_stream->Clear();
    TheScriptEngine().Clear();
    node = scene.CreateNode(L"base", base);
    mod = new kelvane();
    scene.ApplyModifier(node, mod);
    fp = mod->GetInterface(KELVANE_FP_INTERFACE_ID);
    Call(kvAddMorphTarget, {FPValue::Node(scene.CreateNode(L"target", targetShape)), FPValue::Int(1)});
    // A failed ASSERT returns from Build only. During SetUp the test framework then skips the test
    // body, but a test that calls Build itself carries on.
    ASSERT_NE(Target(), nullptr);
  }

  // Every call must report FPS_OK, including those the modifier ignores, such as StartPaint with
  // an index out of range. The parameters are taken by value so that Invoke can be given their
  // address.
  FPValue Call(FunctionID id, FPParams p = {}) {
    FPValue result;
    EXPECT_EQ(fp->Invoke(id, 0, result, &p), FPS_OK);
    return result;
  }
  // The underlying function is a toggle: a second call while a session is open closes it.
  void StartPaint(int channel = 1, int target = 1) {
    Call(kvStartPaint, {FPValue::Int(channel), FPValue::Int(target), FPValue::Node(nullptr)});
  }
  // Looked up anew on each use, so it follows mod after another Build. Both indices count from 1.
  vLocalMeshData* Target() { return mod->TargetAt(1, 1); }
  void SetMask(const Tab<float>& values) {
    // Writes the target's mask and its count together but leaves the modifier's paintBuffer as it
    // was.
    Target()->paintMask = values;
    Target()->paintMaskVertexCount = values.Count();
  }
  static Tab<float> Filled(int n, float v) {
    Tab<float> t;
    t.SetCount(n);
    t.Fill(v);
    return t;
  }
  // A constant-strength dab at one position.
  static BrushStroke Dab(Point3 at, float radius, float strength, bool ctrl = false, bool alt = false) {
    BrushStroke s;
    s.points = {at};
    s.radius = radius;
    s.strength = strength;
    // Constant falloff gives each vertex inside the radius the full strength, which lets the tests
    // expect exact values.
    s.falloff = kFalloffConstant;
    s.ctrl = ctrl;
    s.alt = alt;
    return s;
  }
  static const std::vector<std::wstring>& Listener() { return the_listener->edit_stream->Entries(); }
  // Compares whole entries, so the line passed in needs its trailing newline.
  static int CountLines(const std::wstring& line) {
    int n = 0;
    for (const std::wstring& e : Listener()) n += e == line;
    return n;
  }

  Scene scene;
  INode* node = nullptr;
  kelvane* mod = nullptr;
  FPMixinInterface* fp = nullptr;
};

TEST_F(PaintSessionTest, AnEmptyMaskBecomesAHundredOnesBeforeTheFirstStrokeValueApplies) {
  StartPaint();
  EXPECT_EQ(Target()->paintMask, Filled(100, 1.0f));
  EXPECT_EQ(Target()->paintMaskVertexCount, 100);
  EXPECT_EQ(mod->paintBuffer, Filled(100, 1.0f));
  // A mask that lost its length during the session is reset by the sample itself.
  Target()->paintMask.ZeroCount();
  // Vertices are numbered y * 10 + x, so (4, 4) is vertex 44. The radius of 0.5 is below the grid
  // spacing of 1 and reaches no other vertex: 1.0 - 0.25 = 0.75.
  ASSERT_TRUE(ThePainter().Stroke(Dab({4, 4, 0}, 0.5f, 0.25f)));
  Tab<float> expected = Filled(100, 1.0f);
  expected[44] = 0.75f;
  EXPECT_EQ(Target()->paintMask, expected);
  EXPECT_EQ(Target()->paintMaskVertexCount, 100);
}

TEST_F(PaintSessionTest, CachedTargetsShareTheirUnpaintedMaskUntilOneIsPainted) {
  for (const bool blur : {false, true}) {
    SCOPED_TRACE(blur ? "blur stroke" : "plain stroke");
    // Each pass needs a new modifier, because the stroke of the previous pass has already
    // separated the two masks.
    Build(fixtures::MakeTriObject(fixtures::Grid(10, 10)), fixtures::MakeTriObject(fixtures::Grid(10, 10)));
    Call(kvAddMorphTarget,
         {FPValue::Node(scene.CreateNode(L"second", fixtures::MakeTriObject(fixtures::Grid(10, 10)))), FPValue::Int(2)});
    // The per-channel lists must hold two entries before index 1 can be set below.
    for (const ParamDef& d : KelvaneParamDescription().params)
      if (d.isTab) mod->pblock2->SetCount(d.id, 2);
    for (int c = 0; c < 2; ++c) {
      mod->pblock2->SetValue(param::EnabledList, 0, 1, c);
      mod->pblock2->SetValue(param::WeightList, 0, 1.0f, c);
    }
    node->EvalWorldState(0);  // caches both targets
    // Channels count from 1 here, while the parameter lists above are indexed from 0.
    vLocalMeshData* second = mod->TargetAt(2, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->paintMask, Filled(100, 1.0f));
    // Checked before painting: the sharing must exist first, or the final check for separate
    // storage would prove nothing.
    EXPECT_TRUE(Target()->paintMask.SharesStorageWith(second->paintMask));
    StartPaint();
    ThePainter().Stroke(Dab({4.5f, 4, 0}, 0.6f, 1.0f, false, blur));
    EXPECT_LT(Target()->paintMask[44], 1.0f);
    EXPECT_EQ(second->paintMask, Filled(100, 1.0f));
    EXPECT_FALSE(Target()->paintMask.SharesStorageWith(second->paintMask));
  }
}

TEST_F(PaintSessionTest, PlainStrokesStopAtZeroAndCtrlStrokesAtOne) {
  Tab<float> start = Filled(100, 0.5f);
  start[44] = 0.3f;
  start[45] = 0.9f;
  SetMask(start);
  StartPaint();
  // Without the lower limit, strength 1.0 would take 0.3 to -0.7 and 0.9 to -0.1.
  ThePainter().Stroke(Dab({4.5f, 4, 0}, 0.6f, 1.0f));  // vertices 44 and 45
  EXPECT_EQ(Target()->paintMask[44], 0.0f);
  EXPECT_EQ(Target()->paintMask[45], 0.0f);
  ThePainter().Stroke(Dab({4.5f, 4, 0}, 0.6f, 0.75f, true));
  EXPECT_EQ(Target()->paintMask[44], 0.75f);
  // 0.75 + 0.75 would be 1.5; the upper limit holds it at 1.
  ThePainter().Stroke(Dab({4.5f, 4, 0}, 0.6f, 0.75f, true));
  EXPECT_EQ(Target()->paintMask[44], 1.0f);
  for (int k = 0; k < 100; ++k)
    if (k != 44 && k != 45) {
      EXPECT_EQ(Target()->paintMask[k], 0.5f) << k;
    }
}

TEST_F(PaintSessionTest, CtrlIsIgnoredInBlurModeWhichPaintBlurTurnsOn) {
  Tab<float> start = Filled(100, 0.2f);
  start[44] = 1.0f;
  // Runs one complete session from the same starting mask and returns a copy of the result, so the
  // runs can be compared with each other.
  const auto blurred = [&](bool ctrl, bool alt, int paintBlur) {
    SetMask(start);
    mod->pblock2->SetValue(param::PaintBlur, 0, paintBlur);
    StartPaint();
    // Radius 1.1 takes in vertex 44 and its four neighbours at distance 1, but not the diagonal
    // ones at about 1.41.
    ThePainter().Stroke(Dab({4, 4, 0}, 1.1f, 1.0f, ctrl, alt));
    // Needed because StartPaint toggles: with the session left open, the next run would close it
    // instead of painting.
    Call(kvEndPaint);
    return Target()->paintMask;
  };
  const Tab<float> altBlur = blurred(false, true, 0);
  EXPECT_NE(altBlur, start);
  EXPECT_LT(altBlur[44], 1.0f);
  EXPECT_EQ(blurred(true, false, 1), altBlur);
  EXPECT_EQ(blurred(false, false, 1), altBlur);
  EXPECT_NE(blurred(true, false, 0), altBlur);  // without PaintBlur, Ctrl raises
}

TEST_F(PaintSessionTest, UntouchedPointsKeepTheirValueInPlainModeAndChangeOnlyThroughNeighboursInBlur) {
  scene.DeleteNode(node);
  Build(QuadStripObject(), QuadStripObject());
  SetMask({0.2f, 0.8f, 0.4f, 0.6f, 1.0f, 0.5f});
  mod->pblock2->SetValue(param::PaintBlurSteps, 0, 1);
  StartPaint();
  // The nearest other vertices are 1 away, outside the radius of 0.5, so only 0.8 - 0.5 = 0.3
  // changes.
  ThePainter().Stroke(Dab({1, 0, 0}, 0.5f, 0.5f));  // vertex 1 only
  EXPECT_EQ(Target()->paintMask, (Tab<float>{0.2f, 0.3f, 0.4f, 0.6f, 1.0f, 0.5f}));

  SetMask({0.2f, 0.8f, 0.4f, 0.6f, 1.0f, 0.5f});
  // The session is still open and its buffer holds the first stroke's result, 0.3 at vertex 1.
  // SetMask does not update it, so it is brought into line by hand.
  mod->paintBuffer = Target()->paintMask;
  ThePainter().Stroke(Dab({1, 0, 0}, 0.5f, 0.5f, false, true));
  // Edges at vertex 1 in order (0,1), (1,4), (1,2); valences 2, 3, 2, 2, 3, 2; k = 0.02.
  const Tab<float>& m = Target()->paintMask;
  // Neighbouring values move towards each other: 0 and 2 rise towards 0.8, 4 falls from 1.0, and
  // vertex 1 ends slightly lower because two of its three neighbours lie below it.
  EXPECT_NEAR(m[0], 0.2030033f, 1e-6f);
  EXPECT_NEAR(m[1], 0.7973644f, 1e-6f);
  EXPECT_NEAR(m[2], 0.4019734f, 1e-6f);
  EXPECT_NEAR(m[4], 0.9993178f, 1e-6f);
  EXPECT_EQ(m[3], 0.6f);  // no edge to vertex 1
  EXPECT_EQ(m[5], 0.5f);
  EXPECT_EQ(mod->paintBuffer, m);  // the refresh copies the mask back
}

TEST_F(PaintSessionTest, StartPaintTwiceStartsThenEndsTheSession) {
  mod->pblock2->SetValue(param::DebugOn, 0, 1);
  StartPaint();
  // Being first relies on nothing having been written since Build cleared the listener.
  EXPECT_EQ(Listener().front(), L"StartPaint: 1 1\n");
  EXPECT_EQ(mod->paintingActive, 1);
  EXPECT_TRUE(ThePainter().InPaintMode());
  EXPECT_EQ(mod->paintNodes.Count(), 1);
  EXPECT_EQ(CountLines(L"caching paint node data now:\n"), 1);
  StartPaint();
  EXPECT_EQ(mod->paintingActive, 0);
  EXPECT_FALSE(ThePainter().InPaintMode());
  // Still one line: closing the session must not cache the node data again.
  EXPECT_EQ(CountLines(L"caching paint node data now:\n"), 1);
  // Out of range: nothing at all.
  StartPaint(1, 2);
  StartPaint(0, 1);
  // The session was closed before these calls, so a call that wrongly toggled it would show up as
  // 1.
  EXPECT_EQ(mod->paintingActive, 0);
  EXPECT_FALSE(ThePainter().InPaintMode());
}

TEST_F(PaintSessionTest, EveryNodeTheModifierSitsOnIsPainted) {
  INode* second = scene.CreateNode(L"second", fixtures::MakeTriObject(fixtures::Grid(10, 10)));
  scene.ApplyModifier(second, mod);
  StartPaint();
  ASSERT_EQ(mod->paintNodes.Count(), 2);
  EXPECT_EQ(CountLines(L"caching paint node data now:\n"), 2);
  // Moved after the session has cached its points, so the painter still knows the old position
  // until the reload below.
  second->SetObjectTM(TransMatrix({100, 0, 0}));
  Call(kvOpenPaintUI);  // reloads the world points
  // World x = 104 is local x = 4 on the moved node, far from the first node's 0 to 9. The stroke
  // still lands in the one mask that Target() returns.
  ThePainter().Stroke(Dab({104, 4, 0}, 0.5f, 0.5f));
  EXPECT_EQ(Target()->paintMask[44], 0.5f);
  // A node deleted during the session drops out of it; painting goes on on the other.
  scene.DeleteNode(second);
  // Continues from the 0.5 left by the stroke on the deleted node: 0.5 - 0.25 = 0.25.
  ThePainter().Stroke(Dab({4, 4, 0}, 0.5f, 0.25f));
  EXPECT_EQ(Target()->paintMask[44], 0.25f);
}

TEST_F(PaintSessionTest, CallbacksWriteTheirLinesAndTheSessionEndTellsTheScriptInterface) {
  SetMask(Filled(100, 1.0f));
  StartPaint();
  BrushStroke cancelled = Dab({4, 4, 0}, 0.5f, 0.5f);
  cancelled.cancel = true;
  ThePainter().Stroke(cancelled);
  EXPECT_EQ(CountLines(L"CancelStroke\n"), 1);
  EXPECT_EQ(CountLines(L"Starting EndStroke 2\n"), 0);
  // Cancelling does not undo the samples already applied: 1.0 - 0.5 stays in the mask.
  EXPECT_EQ(Target()->paintMask[44], 0.5f);  // kept
  ThePainter().Stroke(Dab({4, 4, 0}, 0.5f, 0.5f));
  EXPECT_EQ(CountLines(L"Starting EndStroke 2\n"), 1);
  // Cleared so that the exact comparison below sees only what the end of the session runs.
  TheScriptEngine().Clear();
  ThePainter().RequestEndSession();
  EXPECT_EQ(CountLines(L"ending session, do what you need to...\n"), 1);
  EXPECT_EQ(TheScriptEngine().Statements(), (std::vector<ExecutedStatement>{{L"kvstruct.EndPaint()\n", true}}));
  EXPECT_EQ(mod->paintingActive, 0);
}

TEST_F(PaintSessionTest, StrokeEndsNotifyAndTheWholeStrokeEndRefreshesThePaintData) {
  StartPaint();
  // GetInterface hands out a void pointer, so the cast must name exactly the interface type that
  // was asked for.
  auto* canvas = static_cast<IPainterCanvasInterface_V5*>(mod->GetInterface(PAINTERCANVASINTERFACE_V5));
  struct Case {
    const char* name;
    std::function<void()> call;
    bool refreshes;  // points reloaded into the painter and the mask copied into paintBuffer
  };
  const std::vector<Case> cases = {
      {"stroke end", [&] { canvas->EndStroke(); }, false},
      {"stroke end with the whole stroke", [&] { canvas->EndStroke(Tab<StrokeSample>{}); }, true},
      {"a stroke sample", [&] { canvas->PaintStroke(StrokeSample{}); }, true},
      {"OpenPaintUI", [&] { Call(kvOpenPaintUI); }, true},
  };
  for (const Case& c : cases) {
    // The mask and the buffer are given different values in each round, because an earlier
    // refreshing case has made them equal. A copy then shows as 0.25 and its absence as 1.0.
    Target()->paintMask.Mutable()[3] = 0.25f;
    mod->paintBuffer[3] = 1.0f;
    const int updates = ThePainter().UpdateMeshesCount();
    // Created after the setup and destroyed at the end of each round, so it records the messages
    // of one call only.
    fixtures::MessageSpy spy(mod);
    c.call();
    EXPECT_EQ(spy.Changes(PART_GEOM), 1) << c.name;
    // Together with the line above: one geometry change and no other message of any kind.
    EXPECT_EQ(spy.messages.size(), 1u) << c.name;
    EXPECT_EQ(ThePainter().UpdateMeshesCount(), updates + (c.refreshes ? 1 : 0)) << c.name;
    EXPECT_EQ(mod->paintBuffer[3], c.refreshes ? 0.25f : 1.0f) << c.name;
  }
}

TEST_F(PaintSessionTest, TheCanvasIsTheModifiersInterfaceByThePaintersNumber) {
  void* canvas = mod->GetInterface(PAINTERCANVASINTERFACE_V5);
  ASSERT_NE(canvas, nullptr);
  // Compares addresses after conversion to the interface type. A pointer to another base of the
  // modifier could differ, and callers casting back from void would then use the wrong one.
  EXPECT_EQ(canvas, static_cast<IPainterCanvasInterface_V5*>(&PaintCanvasOf(*mod)));
  EXPECT_EQ(mod->GetInterface(PAINTERINTERFACE_V5), nullptr);
}

TEST_F(PaintSessionTest, SetPaintPropertyChangesOneSettingAndSevenNone) {
  Call(kvSetPaintProperty, {FPValue::Int(0), FPValue::Int(0)});  // no painter yet: nothing
  EXPECT_EQ(ThePainter().GetBrushSize(), 1.0f);
  Call(kvOpenPaintUI);
  ASSERT_EQ(mod->painter, &ThePainter());
  EXPECT_EQ(ThePainter().OptionsShownCount(), 1);
  PainterInterface& p = ThePainter();
  const auto set = [&](int prop, int value) { Call(kvSetPaintProperty, {FPValue::Int(prop), FPValue::Int(value)}); };
  set(1, 0);
  set(1, 0);
  // Two calls take the size from 1 to 4 with a value argument of 0, so the step does not come from
  // the argument. Property 0 then brings it down to 2.
  EXPECT_EQ(p.GetBrushSize(), 4.0f);
  set(0, 0);
  EXPECT_EQ(p.GetBrushSize(), 2.0f);
  set(2, 0);
  EXPECT_EQ(p.GetBrushStrength(), 0.5f);
  set(3, 0);
  EXPECT_EQ(p.GetBrushStrength(), 1.0f);
  set(4, kFalloffSmooth);
  set(5, 1);
  set(6, 2);
  // Properties 4, 5 and 6 store the value passed in, unlike the size and strength steps above.
  EXPECT_EQ(p.GetFalloffType(), kFalloffSmooth);
  EXPECT_EQ(p.GetMirrorEnable(), 1);
  EXPECT_EQ(p.GetMirrorAxis(), 2);
  // One index past the last property and one below the first. The value 5 differs from all the
  // current settings, so a stray write would be noticed.
  for (int prop : {7, -1}) set(prop, 5);
  EXPECT_EQ(p.GetBrushSize(), 2.0f);
  EXPECT_EQ(p.GetBrushStrength(), 1.0f);
  EXPECT_EQ(p.GetFalloffType(), kFalloffSmooth);
  EXPECT_EQ(p.GetMirrorEnable(), 1);
  EXPECT_EQ(p.GetMirrorAxis(), 2);
  // A new session turns mirroring off and the two switches on.
  StartPaint();
  EXPECT_EQ(p.GetMirrorEnable(), 0);
  EXPECT_TRUE(p.GetEnablePointGather());
  EXPECT_TRUE(p.GetUpdateOnSample());
}

TEST_F(PaintSessionTest, WithoutAPainterStartPaintDoesNothingAndOpenPaintUIKeepsThePreviousOne) {
  Call(kvOpenPaintUI);
  ASSERT_EQ(mod->painter, &ThePainter());
  GetCOREInterface()->SetPainterInstalled(false);
  Call(kvOpenPaintUI);
  // A failed lookup leaves the pointer alone here, whereas StartPaint below sets it to null.
  EXPECT_EQ(mod->painter, &ThePainter());
  mod->paintTempDisplay = 1;
  StartPaint();
  EXPECT_EQ(mod->painter, nullptr);
  EXPECT_EQ(mod->paintTempDisplay, 0);
  EXPECT_EQ(mod->paintingActive, 0);
  EXPECT_TRUE(mod->paintNodes.empty());
  Call(kvEndPaint);  // no painter: only the flag
  Call(kvSetPaintProperty, {FPValue::Int(1), FPValue::Int(0)});
  // With mod->painter null the request stops in the modifier. Property 1 would otherwise have
  // enlarged the brush.
  EXPECT_EQ(ThePainter().GetBrushSize(), 1.0f);
}

TEST_F(PaintSessionTest, OpenPaintUICopiesTheMaskIntoThePaintBuffer) {
  mod->pblock2->SetValue(param::DebugOn, 0, 1);
  StartPaint();
  // Changed after StartPaint has filled the buffer, so 0.25 can reach paintBuffer only through the
  // OpenPaintUI call.
  Target()->paintMask.Mutable()[3] = 0.25f;
  the_listener->edit_stream->Clear();
  Call(kvOpenPaintUI);
  EXPECT_EQ(Listener().front(), L"OpenPaintUI: \n");
  EXPECT_EQ(mod->paintBuffer[3], 0.25f);
}

TEST_F(PaintSessionTest, SetPaintTempDisplayStoresTheTargetAndEndsTheSessionDisplay) {
  StartPaint();
  // Neither channel 7 nor target 9 exists in this fixture; the indices are stored without a range
  // check.
  Call(kvSetPaintTempDisplay, {FPValue::Int(7), FPValue::Int(9), FPValue::Int(1)});
  EXPECT_EQ(mod->displayChannelIndex, 7);
  EXPECT_EQ(mod->displayTargetIndex, 9);
  EXPECT_EQ(mod->paintTempDisplay, 1);
  EXPECT_EQ(mod->paintingActive, 0);
}

TEST_F(PaintSessionTest, CopyPaintChannelCopiesCountAndMaskWithItsThreeLines) {
  Call(kvAddMorphTarget,
       {FPValue::Node(scene.CreateNode(L"other", fixtures::MakeTriObject(fixtures::Grid(10, 10)))), FPValue::Int(2)});
  SetMask({0.1f, 0.2f, 0.3f});
  // Deliberately unequal to the mask's length of 3, so the check for 42 shows that the count is
  // copied and not worked out from the mask.
  Target()->paintMaskVertexCount = 42;
  const auto copy = [&](int fc, int ft, int tc, int tt) {
    Call(kvCopyPaintChannel, {FPValue::Int(fc), FPValue::Int(ft), FPValue::Int(tc), FPValue::Int(tt)});
  };
  the_listener->edit_stream->Clear();
  // Copying a target onto itself must keep the mask intact and still write the three lines.
  copy(1, 1, 1, 1);
  EXPECT_EQ(Target()->paintMask, (Tab<float>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(Listener(), (std::vector<std::wstring>{L"1\n", L"2\n", L"3\n"}));
  copy(1, 1, 2, 1);
  EXPECT_EQ(mod->TargetAt(2, 1)->paintMask, (Tab<float>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(mod->TargetAt(2, 1)->paintMaskVertexCount, 42);
  the_listener->edit_stream->Clear();
  // Channel 3 does not exist, nor does target 2 of channel 1 in the next call. A bad destination
  // or source must stop the copy before its first line is written.
  copy(1, 1, 3, 1);
  copy(1, 2, 2, 1);
  EXPECT_TRUE(Listener().empty());
}

}  // namespace
