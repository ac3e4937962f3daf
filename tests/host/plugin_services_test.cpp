// The host services a plug-in's shell uses: resources, dialogs from templates, custom
// buttons, colours, undo records, the dependency test, pick modes, class descriptors with
// their automatic rollouts, the command panel and the shell.
#include <gtest/gtest.h>

#include <memory>

#include "host/class_desc.h"
#include "host/color_manager.h"
#include "host/command_panel.h"
#include "host/cust_button.h"
#include "host/hold.h"
#include "host/scene.h"
#include "host/shell_open.h"
#include "support/mesh_fixtures.h"

namespace {

// Shared fixture for the dialog and class tests. String 2 has 19 characters so that it overflows
// an 8-wide buffer, and dialog 7 holds the control kinds the tests need. TestClass and the tests
// repeat the ids 1, 7, 10, 11 and 12 as plain numbers, so changing one here means changing it
// there too.
ModuleResources Resources() {
  ModuleResources r;
  r.strings.Add(1, L"Title");
  r.strings.Add(2, L"A rather long entry");
  DialogTemplate t;
  t.id = 7;
  t.controls = {{10, ControlKind::CheckBox, L"Flag", {1, 2, 3, 4}},
                {11, ControlKind::CustomButton, L"Pick", {}},
                {IDC_STATIC, ControlKind::StaticText, L"label", {}},
                {12, ControlKind::StaticText, L"0", {}, SS_RIGHT}};
  r.dialogs.push_back(t);
  return r;
}

// The size passed in includes the terminator, so 8 leaves room for the 7 characters "A rathe". An
// unknown id, a null module and a zero size each return 0.
TEST(ModuleResourcesTest, LoadStringCutsAndRefuses) {
  const ModuleResources r = Resources();
  wchar_t buf[8] = L"keep";
  EXPECT_EQ(LoadString(&r, 2, buf, 8), 7);
  EXPECT_STREQ(buf, L"A rathe");
  EXPECT_EQ(LoadString(&r, 3, buf, 8), 0);
  EXPECT_EQ(LoadString(nullptr, 1, buf, 8), 0);
  EXPECT_EQ(LoadString(&r, 1, buf, 0), 0);
  // The three refused calls before this must not have touched the buffer, so the earlier cut text
  // is still there.
  EXPECT_STREQ(buf, L"A rathe");
  EXPECT_EQ(r.FindDialog(8), nullptr);
}

// Records the messages a dialog procedure receives.
struct Recorder : DialogProcedure {
  std::vector<std::pair<UINT, int>> messages;  // message, control id of commands
  INT_PTR DialogProc(HWND, UINT m, WPARAM w, LPARAM) override {
    // The control id sits in the low word of w for commands only. Other messages store 0, which
    // lets whole pairs be compared.
    messages.emplace_back(m, m == WM_COMMAND ? LOWORD(w) : 0);
    return TRUE;
  }
};

// Creation sends WM_INITDIALOG before it returns, so the recorder already holds one message when
// the window handle arrives. An unknown template id yields null.
TEST(DialogTest, BuiltFromTheTemplateWithInitAndCommandMessages) {
  const ModuleResources r = Resources();
  Recorder proc;
  EXPECT_EQ(CreateDialogFromTemplate(&r, 99, &proc), nullptr);
  HWND dlg = CreateDialogFromTemplate(&r, 7, &proc);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(proc.messages, (std::vector<std::pair<UINT, int>>{{WM_INITDIALOG, 0}}));
  EXPECT_EQ(dlg->NumControls(), 4);
  EXPECT_EQ(GetDlgItem(dlg, 10)->Rect(), (DialogRect{1, 2, 3, 4}));
  // The label counts among the four controls, but a lookup by IDC_STATIC does not find it.
  EXPECT_EQ(GetDlgItem(dlg, IDC_STATIC), nullptr);
  EXPECT_TRUE(SetDlgItemText(dlg, 12, L"42"));
  EXPECT_EQ(GetDlgItemText(dlg, 12), L"42");
  EXPECT_FALSE(SetDlgItemText(dlg, 99, L"x"));
  EXPECT_EQ(GetDlgItemText(dlg, 99), L"");

  EXPECT_EQ(ClickDlgButton(dlg, 10), TRUE);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 10), BST_CHECKED);
  ClickDlgButton(dlg, 11);  // a push button keeps no state
  EXPECT_EQ(IsDlgButtonChecked(dlg, 11), BST_UNCHECKED);
  EXPECT_EQ(ClickDlgButton(dlg, 99), FALSE);
  // The click on the missing control 99 sent nothing, so the last message is still the one from
  // button 11.
  EXPECT_EQ(proc.messages.back(), (std::pair<UINT, int>{WM_COMMAND, 11}));
  DestroyWindow(dlg);
  EXPECT_EQ(proc.messages.back().first, WM_DESTROY);
}

// The dialog is created without a procedure, which is accepted. A custom button is handed out only
// for control 11; the check box and a null window give null.
TEST(DialogTest, CustomButtonsOnlyOnCustomButtonControls) {
  const ModuleResources r = Resources();
  HWND dlg = CreateDialogFromTemplate(&r, 7, nullptr);
  EXPECT_EQ(GetICustButton(GetDlgItem(dlg, 10)), nullptr);
  EXPECT_EQ(GetICustButton(nullptr), nullptr);
  ICustButton* b = GetICustButton(GetDlgItem(dlg, 11));
  ASSERT_NE(b, nullptr);
  b->SetCheck(TRUE);
  EXPECT_FALSE(b->IsChecked());  // push buttons are never checked
  // After the type change a click toggles the button, so the single click below takes it from
  // unchecked to checked.
  b->SetType(CBT_CHECK);
  b->SetHighlightColor(ColorMan()->GetColor(kColorHighlight));
  b->SetText(L"node");
  ClickDlgButton(dlg, 11);
  EXPECT_TRUE(b->IsChecked());
  // SetText on the button and GetDlgItemText on the dialog work on the same text.
  EXPECT_EQ(GetDlgItemText(dlg, 11), L"node");
  EXPECT_EQ(GetDlgItem(dlg, 11)->highlightColor, ColorMan()->GetColor(4));
  ReleaseICustButton(b);
  DestroyWindow(dlg);
}

// Valid numbers run from 0 to kColorCount - 1. Reading outside them gives black, and writing to 99
// leaves entry 4 alone. Red is in the lowest byte, so RGB(1, 2, 3) reads as 0x030201.
TEST(ColorManagerTest, NumberedColoursAndBlackOutside) {
  IColorManager colors;
  EXPECT_NE(colors.GetColor(kColorHighlight), colors.GetColor(kColorBackground));
  EXPECT_EQ(colors.GetColor(-1), RGB(0, 0, 0));
  EXPECT_EQ(colors.GetColor(kColorCount), RGB(0, 0, 0));
  colors.SetColor(4, RGB(1, 2, 3));
  colors.SetColor(99, RGB(9, 9, 9));
  EXPECT_EQ(colors.GetColor(4), 0x030201u);
}

// An undo record that makes its change in the constructor, after saving the old value. Creating
// one therefore alters the target even when the hold drops it. It keeps a reference, so the
// integer must outlive the record.
struct SetInt : RestoreObj {
  int& target;
  int before;
  SetInt(int& t, int v) : target(t), before(t) { target = v; }
  void Restore(int) override { target = before; }
  void Redo() override {}
};

TEST(HoldTest, AcceptedRecordsKeepTheirLabelsAndUndoNewestFirst) {
  Hold hold;
  int value = 1;
  // The constructor has already set value to 5, so 5 is what the first held record saves as its
  // old value.
  hold.Put(new SetInt(value, 5));  // no record open: dropped
  hold.Begin();
  EXPECT_TRUE(hold.Holding());
  hold.Put(new SetInt(value, 2));
  hold.Begin();  // nested
  hold.Put(new SetInt(value, 3));
  // Accepting the nested level stores nothing yet. Both changes go into the one record that the
  // outer Accept closes, and that record takes the outer label.
  hold.Accept(L"inner");
  EXPECT_EQ(hold.NumRecords(), 0);
  hold.Accept(L"Pick");
  EXPECT_EQ(hold.NumRecords(), 1);
  EXPECT_EQ(hold.RecordLabel(0), L"Pick");
  EXPECT_EQ(hold.RecordLabel(1), L"");
  hold.Begin();
  hold.Put(new SetInt(value, 4));
  hold.Cancel();
  EXPECT_EQ(hold.NumRecords(), 1);
  EXPECT_EQ(value, 4);  // cancelling drops the record, it does not restore
  // Puts back the value the accepted record ended with, since the cancelled change left 4. Order
  // matters in the undo: the newer change saved 2 and the older saved 5, so restoring the oldest
  // first would end at 2.
  value = 3;
  EXPECT_TRUE(hold.Undo());
  EXPECT_EQ(value, 5);  // 3 -> 2 -> 5, the value before the record
  EXPECT_FALSE(hold.Undo());
}

TEST(DependencyTestTest, ReachesEveryMakerThatDependsOnTheTarget) {
  Scene scene;
  INode* carrier = scene.CreateNode(L"carrier", fixtures::MakeTriObject(fixtures::FlatSquare()));
  INode* other = scene.CreateNode(L"other", fixtures::MakeTriObject(fixtures::FlatSquare()));
  // An empty modifier is enough, because only its link to the node is tested and not its effect on
  // geometry.
  struct Passive : Modifier {
    void ModifyObject(TimeValue, ModContext&, ObjectState*, INode*) override {}
  };
  auto* mod = new Passive();
  scene.ApplyModifier(carrier, mod);
  // Both flags are cleared first, so a flag found set afterwards comes from the message sent
  // below.
  for (INode* n : {carrier, other}) n->ClearAFlag(A_DEPENDENCY_TEST);
  mod->NotifyDependents(FOREVER, PART_ALL, REFMSG_TEST_DEPENDENCY);
  EXPECT_TRUE(carrier->TestAFlag(A_DEPENDENCY_TEST));
  EXPECT_FALSE(other->TestAFlag(A_DEPENDENCY_TEST));
}

// A pick mode that logs what happens; Pick ends the mode after `picksToEnd` picks.
struct LoggingMode : PickModeCallback, PickNodeCallback {
  std::vector<std::string> log;
  INode* refused = nullptr;
  // Passes itself to PickNode as the filter, then logs the accepted node in the view. Pick reads
  // it back from there through GetClosestHit, so without LogHit it would record "pick none".
  BOOL HitTest(IObjParam* ip, HWND h, ViewExp* vpt, IPoint2 m, int) override {
    INode* n = ip->PickNode(h, m, this);
    if (n) vpt->LogHit(n);
    return n != nullptr;
  }
  // Returning TRUE ends the mode, so the first successful pick is also the last.
  BOOL Pick(IObjParam*, ViewExp* vpt) override {
    log.push_back(std::string("pick ") + (vpt->GetClosestHit() ? "node" : "none"));
    return TRUE;
  }
  // While refused is null, every real node passes.
  BOOL Filter(INode* n) override { return n != refused; }
  void EnterMode(IObjParam*) override { log.push_back("enter"); }
  void ExitMode(IObjParam*) override { log.push_back("exit"); }
  PickNodeCallback* GetFilter() override { return this; }
};

TEST(PickModeTest, ClicksRunHitTestPickAndLeaveTheMode) {
  Scene scene;
  INode* a = scene.CreateNode(L"a", fixtures::MakeTriObject(fixtures::FlatSquare()));
  INode* b = scene.CreateNode(L"b", fixtures::MakeTriObject(fixtures::FlatSquare()));
  Interface ip;
  LoggingMode mode, second;
  mode.refused = a;
  EXPECT_FALSE(ip.ClickInViewport(b));  // no mode: nothing happens
  ip.SetPickMode(&mode);
  EXPECT_FALSE(ip.ClickInViewport(a));  // refused by the filter
  EXPECT_FALSE(ip.ClickInViewport(nullptr));
  // The node under the cursor is known only during a click, so a direct call finds none even
  // though the filter would accept b.
  EXPECT_EQ(ip.PickNode(nullptr, {}, &mode), nullptr);  // nothing under the cursor now
  EXPECT_TRUE(ip.ClickInViewport(b));
  // The refused click and the click on nothing left no entry and kept the mode active; otherwise
  // the click on b could not have been picked.
  EXPECT_EQ(mode.log, (std::vector<std::string>{"enter", "pick node", "exit"}));
  EXPECT_EQ(ip.GetCurPickMode(), nullptr);
  ip.SetPickMode(&mode);
  ip.SetPickMode(&second);  // a new mode replaces the old one
  ip.RightClickInViewport();
  EXPECT_EQ(mode.log.back(), "exit");
  EXPECT_EQ(second.log, (std::vector<std::string>{"enter", "exit"}));
}

// A class with one block description whose rollout maps a check box and a node button.
class CountingAccessor : public PBAccessor {
 public:
  // Reads the value from the block itself, so lastValue shows what the block held at the moment of
  // the call.
  void Set(IParamBlock2& block, ReferenceMaker* owner, ParamID id, int, TimeValue) override {
    ++calls;
    lastOwner = owner;
    lastValue = block.GetInt(id);
  }
  // The start value -1 differs from both states of a flag, so an accessor that was not called
  // cannot pass for one that saw 0.
  int calls = 0, lastValue = -1;
  ReferenceMaker* lastOwner = nullptr;
};

struct Owner : ReferenceTarget {
  IParamBlock2* block = nullptr;
  std::vector<std::string> edits;
  // The pointer is saved first because dropping the references can clear block through
  // SetReference. The block is deleted only once nothing refers to it from here.
  ~Owner() override {
    IParamBlock2* b = block;
    DeleteAllRefs();
    delete b;
  }
  int NumRefs() override { return 1; }
  ReferenceTarget* GetReference(int) override { return block; }
  // A target of another class is stored as null.
  void SetReference(int, ReferenceTarget* t) override { block = dynamic_cast<IParamBlock2*>(t); }
  IParamBlock2* GetParamBlockByID(short id) override { return block && block->ID() == id ? block : nullptr; }
  // The log text tells whether a previous object was passed, and EndEditParams does the same for
  // the next one.
  void BeginEditParams(IObjParam*, unsigned long, Animatable* prev) override { edits.push_back(prev ? "begin after" : "begin"); }
  void EndEditParams(IObjParam*, unsigned long, Animatable* next) override { edits.push_back(next ? "end before" : "end"); }
};

class TestClass : public ClassDesc2 {
 public:
  // Ties parameter 0 to check box 10 and parameter 1 to button 11 of dialog 7, with string 1 as
  // the rollout title. The description holds the address of the accessor member, so a copied
  // TestClass would still point into its source.
  TestClass() {
    resources = Resources();
    desc.id = 3;
    desc.flags = P_AUTO_CONSTRUCT | P_AUTO_UI;
    desc.dialogTemplate = 7;
    desc.rolloutTitle = 1;
    ParamDef flag;
    flag.id = 0;
    flag.internalName = L"Flag";
    flag.type = TYPE_BOOL;
    flag.defaultInt = 1;
    flag.controlId = 10;
    flag.accessor = &accessor;
    ParamDef node;
    node.id = 1;
    node.internalName = L"Node";
    node.type = TYPE_INODE;
    node.controlId = 11;
    desc.params = {flag, node};
    AddParamBlockDesc(&desc);
  }
  int IsPublic() override { return 0; }
  Animatable* Create(BOOL) override {
    auto* o = new Owner();
    // The block is set through ReplaceReference and not by plain assignment, so that it is a
    // proper reference which DeleteAllRefs can drop in the destructor. The caller owns the
    // returned object.
    o->ReplaceReference(0, CreateParameterBlock2(&desc, o));
    return o;
  }
  const wchar_t* ClassName() override { return L"Test"; }
  SClass_ID SuperClassID() override { return REF_TARGET_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(1, 2); }
  const wchar_t* Category() override { return L""; }
  HINSTANCE HInstance() override { return &resources; }

  ModuleResources resources;
  ParamBlockDesc2 desc;
  CountingAccessor accessor;
};

// A dialog procedure that reports to variables outside itself. log and deleted have no initial
// value and must be set before the procedure is handed over, because SetUserDlgProc can call
// DlgProc or DeleteThis at once.
struct UserProc : ParamMap2UserDlgProc {
  std::vector<UINT>* log;
  bool* deleted;
  BOOL handle = FALSE;
  INT_PTR DlgProc(TimeValue, IParamMap2*, HWND, UINT msg, WPARAM, LPARAM) override {
    log->push_back(msg);
    return handle;
  }
  // The flag lives outside the object and is set before the delete, after which no member may be
  // used. The procedure must come from new.
  void DeleteThis() override {
    *deleted = true;
    delete this;
  }
};

TEST(ClassDescTest, AutomaticRolloutMapsControlsToTheBlock) {
  TestClass cls;
  std::unique_ptr<Owner> obj(static_cast<Owner*>(cls.Create(FALSE)));
  Scene scene;
  INode* node = scene.CreateNode(L"picked", fixtures::MakeTriObject(fixtures::FlatSquare()));
  // Set before editing begins, so the button shows the node's name as soon as the rollout opens.
  obj->block->SetValue(1, 0, node);
  cls.BeginEditParams(GetCOREInterface(), obj.get(), 0, nullptr);
  IParamMap2* map = cls.GetParamMap(&cls.desc);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(cls.GetParamMap(&cls.desc, 1), nullptr);
  EXPECT_EQ(map->Title(), L"Title");
  HWND dlg = map->GetHWnd();
  EXPECT_EQ(IsDlgButtonChecked(dlg, 10), BST_CHECKED);
  EXPECT_EQ(GetDlgItemText(dlg, 11), L"picked");

  // A user procedure gets the init message at once, then every message first.
  std::vector<UINT> log;
  bool deleted = false;
  auto* proc = new UserProc();
  proc->log = &log;
  proc->deleted = &deleted;
  cls.SetUserDlgProc(&cls.desc, 0, proc);
  EXPECT_EQ(log, std::vector<UINT>{WM_INITDIALOG});
  // The box starts checked from the default of 1, so this click clears it. The procedure returns
  // FALSE, and the map then writes 0.
  ClickDlgButton(dlg, 10);
  EXPECT_EQ(log.back(), WM_COMMAND);
  EXPECT_EQ(obj->block->GetInt(0), 0);  // the map wrote the box into the parameter
  EXPECT_EQ(cls.accessor.calls, 1);
  EXPECT_EQ(cls.accessor.lastValue, 0);
  EXPECT_EQ(cls.accessor.lastOwner, obj.get());
  proc->handle = TRUE;  // a procedure that handles the click keeps the map out of it
  // The parameter would become 1 here if the map still saw the click.
  ClickDlgButton(dlg, 10);
  EXPECT_EQ(obj->block->GetInt(0), 0);

  // Writes from elsewhere show after InvalidateUI.
  obj->block->SetValue(0, 0, 0);
  // Changes the control only, so box and parameter disagree until InvalidateUI reads the 0 back.
  CheckDlgButton(dlg, 10, BST_CHECKED);
  cls.InvalidateUI(&cls.desc, 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 10), BST_UNCHECKED);

  // Closing the rollout removes the map and calls DeleteThis on the procedure, so proc is dangling
  // from here on.
  cls.EndEditParams(GetCOREInterface(), obj.get(), 0, nullptr);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(cls.GetParamMap(&cls.desc), nullptr);
  bool alsoDeleted = false;
  auto* late = new UserProc();
  late->log = &log;
  late->deleted = &alsoDeleted;
  cls.SetUserDlgProc(&cls.desc, 0, late);  // no rollout: deleted at once
  EXPECT_TRUE(alsoDeleted);
}

// Adding the same interface twice or adding null changes nothing, so a and b keep positions 0 and
// 1. Lookups past the end or by an unknown id give null.
TEST(ClassDescTest, InterfacesAreKeptOnceInOrder) {
  TestClass cls;
  FPInterfaceDesc a, b;
  a.ID = Interface_ID(1, 1);
  b.ID = Interface_ID(2, 2);
  cls.AddInterface(&a);
  cls.AddInterface(&b);
  cls.AddInterface(&a);
  cls.AddInterface(nullptr);
  EXPECT_EQ(cls.NumInterfaces(), 2);
  EXPECT_EQ(cls.GetInterfaceAt(1), &b);
  EXPECT_EQ(cls.GetInterfaceAt(2), nullptr);
  EXPECT_EQ(cls.GetInterface(Interface_ID(1, 1)), &a);
  EXPECT_EQ(cls.GetInterface(Interface_ID(3, 3)), nullptr);
}

// On the switch, a is ended with b as the next object and b begins with a as the previous one.
// Close has no successor, so b gets a plain "end".
TEST(CommandPanelTest, EditingOneObjectEndsTheOther) {
  TestClass cls;
  std::unique_ptr<Owner> a(static_cast<Owner*>(cls.Create(FALSE))), b(static_cast<Owner*>(cls.Create(FALSE)));
  CommandPanel panel;
  panel.Edit(a.get());
  panel.Edit(a.get());  // already edited: nothing again
  panel.Edit(b.get());
  panel.Close();
  EXPECT_EQ(a->edits, (std::vector<std::string>{"begin", "end before"}));
  EXPECT_EQ(b->edits, (std::vector<std::string>{"begin after", "end"}));
  EXPECT_EQ(panel.Editing(), nullptr);
}

TEST(ShellOpenTest, RecordsTheRequestAndOpensNothing) {
  // The request list is shared by the whole process, so it is emptied before and after use.
  ClearShellRequests();
  // ShellExecute reports success by a value above 32. The null parameters argument is recorded as
  // an empty string.
  EXPECT_GT(ShellExecute(nullptr, L"open", L"https://example.org/", nullptr, L"", 0), 32);
  EXPECT_EQ(ShellRequests(), (std::vector<ShellRequest>{{L"open", L"https://example.org/", L"", L"", 0}}));
  ClearShellRequests();
  EXPECT_TRUE(ShellRequests().empty());
}

}  // namespace
