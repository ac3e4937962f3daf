// The rollout: opening and closing it, its controls, its buttons and its counters.
#include <functional>
#include <tuple>

#include "host/color_manager.h"
#include "host/cust_button.h"
#include "params/param_description.h"
#include "plugin/kelvane_class_desc.h"
#include "rollout_fixture.h"
#include "support/message_spy.h"

namespace {

using fixtures::MessageSpy;

// Opens the modifier's rollout in the command panel, clicks its controls by id and reads back
// texts, parameters and messages. Opening leads to the parameter map and, if asked for, to this
// script statement; evaluation or the Update button fills the counters; and changes to the
// reference set recacheRequested on the record kept for each node. The statement is shared because
// automatic opening and the Open UI button must run the same text, newline and quiet flag
// included.
const ExecutedStatement kOpenUI{L"Global_OpenKelvane_UI()\n", true};

TEST_F(RolloutTest, BeginAndEndEditNotifyAndMarkTheModifier) {
  // A time other than 0 makes sure the interval sent with the message is the current instant and
  // not a default.
  GetCOREInterface()->SetTime(320);
  MessageSpy spy(mod);
  Open();
  EXPECT_EQ(spy.messages, (std::vector<RefMessage>{0x90, 0xF2}));
  EXPECT_EQ(spy.intervals.front(), Interval(320, 320));
  EXPECT_EQ(spy.parts.front(), 0x800037FFu);
  EXPECT_TRUE(mod->TestAFlag(0x40));
  // The empty validity goes with the editing flag: while the rollout is open no result counts as
  // valid for longer, and closing it ends that.
  EXPECT_TRUE(mod->LocalValidity(320).Empty());
  ASSERT_NE(Rollup(), nullptr);
  IParamMap2* map = GetKelvaneDesc()->GetParamMap(&KelvaneParamDescription());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetHWnd(), Rollup());
  EXPECT_EQ(map->Title(), L"Kelvane v0.1");

  // Emptied so that the next comparison sees the messages of closing alone.
  spy.messages.clear();
  TheCommandPanel().Close();
  EXPECT_EQ(spy.messages, (std::vector<RefMessage>{0xA0, 0xF3}));
  EXPECT_FALSE(mod->TestAFlag(0x40));
  EXPECT_EQ(Rollup(), nullptr);
  EXPECT_EQ(GetKelvaneDesc()->GetParamMap(&KelvaneParamDescription()), nullptr);
  EXPECT_FALSE(mod->LocalValidity(320).Empty());
}

TEST_F(RolloutTest, TemplateHoldsEveryControl) {
  Open();
  using K = ControlKind;
  // Listed in the order in which the dialog returns its controls, since the loop matches by index.
  // Plain labels and the group box share the id -1, so they can be told apart by position only.
  const std::vector<std::tuple<int, K, std::wstring, DialogRect>> expected = {
      {1023, K::CustomButton, L"Open UI", {2, 2, 102, 27}},
      {1005, K::CheckBox, L"Open UI when activated", {3, 31, 101, 10}},
      {-1, K::StaticText, L"Optional Reference Mesh", {2, 44, 102, 8}},
      {1003, K::CustomButton, L"Custom2", {2, 55, 102, 15}},
      {1004, K::CheckBox, L"Cache Ref.", {2, 71, 56, 10}},
      {1011, K::CustomButton, L"Update", {62, 71, 42, 11}},
      {-1, K::GroupBox, L"Data Feedback:", {2, 85, 102, 76}},
      {-1, K::StaticText, L"Channel Count:", {8, 99, 52, 8}},
      {1024, K::StaticText, L"0", {66, 99, 30, 8}},
      {-1, K::StaticText, L"Target Count:", {8, 111, 45, 8}},
      {1025, K::StaticText, L"0", {66, 111, 30, 8}},
      {-1, K::StaticText, L"Vertex Count:", {8, 123, 47, 8}},
      {1026, K::StaticText, L"0", {66, 123, 30, 8}},
      {-1, K::StaticText, L"Caching Status:", {8, 135, 52, 8}},
      {1027, K::StaticText, L"All Channels Caching", {11, 146, 86, 8}},
      {1016, K::CustomButton, L"About (website)", {2, 206, 102, 16}},
  };
  const DialogTemplate* t = Rollup()->Template();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->id, 101);
  EXPECT_EQ(std::tie(t->width, t->height, t->fontName, t->fontSize),
            std::make_tuple(108, 235, std::wstring(L"MS Sans Serif"), 8));
  EXPECT_TRUE(t->childStyle);
  EXPECT_FALSE(t->caption);
  ASSERT_EQ(Rollup()->NumControls(), static_cast<int>(expected.size()));
  for (int i = 0; i < Rollup()->NumControls(); ++i) {
    const Window* c = Rollup()->Control(i);
    const auto& [id, kind, text, rect] = expected[static_cast<size_t>(i)];
    EXPECT_EQ(c->Id(), id) << i;
    EXPECT_EQ(c->Kind(), kind) << i;
    EXPECT_EQ(c->Rect(), rect) << i;
    // The text of these two is left out of the comparison. The pick button's text, for one, is
    // replaced by the name of the chosen node.
    if (id != 1003 && id != 1004) {
      EXPECT_EQ(c->Text(), text) << i;
    }
  }
  for (int id : {1024, 1025, 1026, 1027}) EXPECT_EQ(GetDlgItem(Rollup(), id)->Style() & SS_RIGHT, SS_RIGHT) << id;
}

TEST_F(RolloutTest, OpeningRunsTheScriptInterfaceOnlyWhenAutoOpenIsOn) {
  Open();
  EXPECT_TRUE(Statements().empty());
  // The statement runs when the rollout opens, so it has to be closed and opened again for the new
  // setting to count.
  TheCommandPanel().Close();
  mod->pblock2->SetValue(param::AutoOpenUI, 0, 1);
  Open();
  EXPECT_EQ(Statements(), std::vector<ExecutedStatement>{kOpenUI});
  EXPECT_EQ(IsDlgButtonChecked(Rollup(), IDC_AUTO_OPEN_UI), BST_CHECKED);
}

TEST_F(RolloutTest, PickButtonIsACheckButtonInTheHighlightColour) {
  Open();
  ICustButton* button = GetICustButton(GetDlgItem(Rollup(), IDC_PICK_REFERENCE));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetType(), CBT_CHECK);
  EXPECT_EQ(button->GetHighlightColor(), ColorMan()->GetColor(4));
  // The custom button interface is handed out by GetICustButton and must be given back once it is
  // no longer needed.
  ReleaseICustButton(button);
}

TEST_F(RolloutTest, ButtonsOpenTheScriptInterfaceAndTheWebPage) {
  Open();
  ClickDlgButton(Rollup(), IDC_OPEN_UI);
  EXPECT_EQ(Statements(), std::vector<ExecutedStatement>{kOpenUI});
  ClickDlgButton(Rollup(), IDC_ABOUT);
  // The empty wide literal in front joins with the narrow page constant, which makes the whole
  // text wide.
  EXPECT_EQ(ShellRequests(), (std::vector<ShellRequest>{{L"open", L"" KELVANE_WEB_PAGE, L"", L"", 0}}));
}

TEST_F(RolloutTest, UpdateShowsChannelTargetAndVertexCounts) {
  Open();
  AddTarget(Node(L"a1"), 1);
  AddTarget(Node(L"a2"), 1);
  AddTarget(Node(L"a3"), 1);
  AddTarget(Node(L"b1"), 2);
  EXPECT_EQ(Text(IDC_CHANNEL_COUNT), L"0");  // adding targets does not refresh the box
  ClickDlgButton(Rollup(), IDC_UPDATE);
  // Channel 1 has three targets and channel 2 has one: two channels and 3 + 1 = 4 targets.
  EXPECT_EQ(Text(IDC_CHANNEL_COUNT), L"2");
  EXPECT_EQ(Text(IDC_TARGET_COUNT), L"4");
  EXPECT_EQ(Text(IDC_VERTEX_COUNT), L"0");  // nothing cached yet
  base->EvalWorldState(0);                  // every evaluation refreshes the box
  // The base is a 3 x 3 grid, hence 9 vertices.
  EXPECT_EQ(Text(IDC_VERTEX_COUNT), L"9");
  EXPECT_EQ(Text(IDC_CACHING_STATUS), L"All Channels Caching");
}

TEST_F(RolloutTest, TheVertexCountWaitsForAChannel) {
  Open();
  base->EvalWorldState(0);
  ASSERT_NE(mod->modifierReferenceCopy, nullptr);  // cached, but no channel yet
  EXPECT_EQ(Text(IDC_VERTEX_COUNT), L"0");
  AddTarget(Node(L"a1"), 1);
  base->EvalWorldState(0);
  EXPECT_EQ(Text(IDC_VERTEX_COUNT), L"9");
}

TEST_F(RolloutTest, ReplacingATargetRefreshesTheCounters) {
  Open();
  AddTarget(Node(L"a1"), 1);
  AddTarget(Node(L"b1"), 2);
  FPParams p{FPValue::Node(Node(L"b2")), FPValue::Int(2), FPValue::Int(1)};
  FPValue ignored;
  // Puts b2 in place of target 1 in channel 2. The number of targets stays at two, and the box
  // shows it without a click on Update, unlike after adding a target.
  mod->GetInterface(KELVANE_FP_INTERFACE_ID)->Invoke(kvReplaceMorphTarget, 0, ignored, &p);
  EXPECT_EQ(Text(IDC_CHANNEL_COUNT), L"2");
  EXPECT_EQ(Text(IDC_TARGET_COUNT), L"2");
}

TEST_F(RolloutTest, CountersStayWhileNoRolloutIsOpen) {
  // Target and evaluation both come before the rollout exists, so the numbers seen later can only
  // have been filled in by opening it.
  AddTarget(Node(L"a1"), 1);
  base->EvalWorldState(0);
  mod->RefreshDataFeedback();  // no rollout: nothing to show, nothing to break
  Open();
  EXPECT_EQ(Text(IDC_CHANNEL_COUNT), L"1");  // opening refreshes
  EXPECT_EQ(Text(IDC_VERTEX_COUNT), L"9");
}

// The reference records of the modifier's instances, after one evaluation.
vLocalMeshData* Record(kelvane* mod, INode* node) {
  node->EvalWorldState(0);
  IDerivedObject* derived = node->GetOrCreateDerivedObject();
  // The context at index i belongs to the modifier at index i, so finding the modifier also finds
  // its record. Null means that the modifier is not on this node or has no such record, which is
  // why callers assert first.
  for (int i = 0; i < derived->NumModifiers(); ++i)
    if (derived->GetModifier(i) == mod) return dynamic_cast<vLocalMeshData*>(derived->GetModContext(i)->localData);
  return nullptr;
}

TEST_F(RolloutTest, CacheRefCheckBoxWritesTheParameterAndAsksForARecache) {
  Open();
  vLocalMeshData* record = Record(mod, base);
  ASSERT_NE(record, nullptr);
  // Set to 0 after the evaluation, so that a 1 later on must come from the click.
  record->recacheRequested = 0;
  EXPECT_EQ(IsDlgButtonChecked(Rollup(), IDC_CACHE_REFERENCE), BST_CHECKED);
  ClickDlgButton(Rollup(), IDC_CACHE_REFERENCE);
  EXPECT_EQ(mod->pblock2->GetInt(param::CacheReference), 0);
  EXPECT_EQ(record->recacheRequested, 1);
}

TEST_F(RolloutTest, ScriptWritesToCacheReferenceReachTheCheckBoxAndTheCaches) {
  Open();
  vLocalMeshData* record = Record(mod, base);
  ASSERT_NE(record, nullptr);
  record->recacheRequested = 0;
  mod->pblock2->SetValue(param::CacheReference, 0, 0);
  // A write to the block goes the other way round: the open rollout's check box has to follow the
  // parameter.
  EXPECT_EQ(IsDlgButtonChecked(Rollup(), IDC_CACHE_REFERENCE), BST_UNCHECKED);
  EXPECT_EQ(record->recacheRequested, 1);  // the accessor
  mod->pblock2->SetValue(param::AutoOpenUI, 0, 1);
  EXPECT_EQ(IsDlgButtonChecked(Rollup(), IDC_AUTO_OPEN_UI), BST_CHECKED);
}

// The request to cache again hangs on the parameter itself and not on the dialog, so scripts get
// it with no rollout open.
TEST_F(RolloutTest, AccessorWorksWithoutARollout) {
  vLocalMeshData* record = Record(mod, base);
  ASSERT_NE(record, nullptr);
  record->recacheRequested = 0;
  mod->pblock2->SetValue(param::CacheReference, 0, 0);
  EXPECT_EQ(record->recacheRequested, 1);
}

// Starts its tests with the rollout open and the pick button already pressed, so they begin in
// pick mode.
class PickTest : public RolloutTest {
 protected:
  void SetUp() override {
    RolloutTest::SetUp();
    Open();
    ClickDlgButton(Rollup(), IDC_PICK_REFERENCE);
  }
  bool Picking() const { return GetCOREInterface()->GetCurPickMode() != nullptr; }
  bool ButtonChecked() const { return IsDlgButtonChecked(Rollup(), IDC_PICK_REFERENCE) == BST_CHECKED; }
};

TEST_F(PickTest, PickingANodeSetsTheReferenceUnderAnUndoRecord) {
  EXPECT_TRUE(Picking());
  EXPECT_TRUE(ButtonChecked());
  INode* ref = Node(L"sculpt ref");
  EXPECT_TRUE(GetCOREInterface()->ClickInViewport(ref));
  EXPECT_EQ(mod->pblock2->GetINode(param::ReferenceObject), ref);
  EXPECT_EQ(Text(IDC_PICK_REFERENCE), L"sculpt ref");
  // The whole pick is a single undo step, labelled with the parameter's display text and not its
  // internal name.
  ASSERT_EQ(theHold.NumRecords(), 1);
  EXPECT_EQ(theHold.RecordLabel(0), L"DeformedTarget");
  EXPECT_FALSE(Picking());
  EXPECT_FALSE(ButtonChecked());
}

TEST_F(PickTest, ThePickButtonUpdateAndAPickAskForARecache) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"pick button", [&] { ClickDlgButton(Rollup(), IDC_PICK_REFERENCE); }},
      {"Update", [&] { ClickDlgButton(Rollup(), IDC_UPDATE); }},
      {"pick", [&] { EXPECT_TRUE(GetCOREInterface()->ClickInViewport(Node(L"ref"))); }},
  };
  vLocalMeshData* record = Record(mod, base);
  ASSERT_NE(record, nullptr);
  for (const Case& c : cases) {
    // Cleared before each action, so that every one of them has to make the request itself and
    // cannot pass on an earlier one.
    record->recacheRequested = 0;
    c.act();
    EXPECT_EQ(record->recacheRequested, 1) << c.name;
  }
}

TEST_F(PickTest, TheNodeCarryingTheModifierIsRefused) {
  // The modifier's result feeds this node, so using the node as its reference would make it depend
  // on itself. The refused click changes nothing and picking goes on.
  EXPECT_FALSE(GetCOREInterface()->ClickInViewport(base));
  EXPECT_EQ(mod->pblock2->GetINode(param::ReferenceObject), nullptr);
  EXPECT_TRUE(Picking());
  // Another node carrying the same modifier depends on it too.
  INode* instance = Node(L"instance");
  scene.ApplyModifier(instance, mod);
  // The filter is asked directly, so the answer for a node can be checked without ending the pick
  // mode.
  PickNodeCallback* filter = GetCOREInterface()->GetCurPickMode()->GetFilter();
  EXPECT_FALSE(filter->Filter(instance));
  EXPECT_TRUE(filter->Filter(Node(L"free")));
}

TEST_F(PickTest, EmptySpaceKeepsTheModeAndARightClickLeavesIt) {
  EXPECT_FALSE(GetCOREInterface()->ClickInViewport(nullptr));
  EXPECT_TRUE(Picking());
  EXPECT_EQ(theHold.NumRecords(), 0);
  GetCOREInterface()->RightClickInViewport();
  EXPECT_FALSE(Picking());
  EXPECT_FALSE(ButtonChecked());
}

TEST_F(PickTest, ClosingTheRolloutLeavesThePickMode) {
  TheCommandPanel().Close();
  // The pick button goes away with the window, so a pick mode left running would have no button to
  // release.
  EXPECT_FALSE(Picking());
}

TEST_F(PickTest, AReferenceNodeShowsOnThePickButtonOnceEvaluated) {
  INode* ref = Node(L"ref");
  mod->pblock2->SetValue(param::ReferenceObject, 0, ref);
  TheCommandPanel().Close();
  // Put back to 0 by hand so that the modifier counts as not yet evaluated when the rollout opens
  // again.
  mod->evaluatedFlag = 0;
  Open();
  EXPECT_EQ(Text(IDC_PICK_REFERENCE), L"ref");  // the parameter map shows the node
  // Overwrites the name the parameter map has just put there. If the name appears again, the
  // refresh must have written it.
  SetDlgItemText(Rollup(), IDC_PICK_REFERENCE, L"Custom2");
  mod->RefreshDataFeedback();
  EXPECT_EQ(Text(IDC_PICK_REFERENCE), L"Custom2");  // not evaluated yet: left alone
  base->EvalWorldState(0);
  EXPECT_EQ(Text(IDC_PICK_REFERENCE), L"ref");
}

}  // namespace
