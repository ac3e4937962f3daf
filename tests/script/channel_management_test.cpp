/*
 * Checks that adding, replacing, deleting and swapping keep three records in step: the channel and
 * target lists in mod->LDL, the per-channel counts in targetRefCounts, and the flat list of
 * references. Targets take the references from index 1 upwards, channel after channel, so a change
 * in an early channel moves the index of every later target. ExpectReferencesMatchTargets walks
 * the lists and compares them with the references after such changes. Refused calls are checked
 * with a Snapshot taken before them. The last tests cover recache requests, including modifiers
 * held in pipeline branches.
 */
#include <algorithm>
#include <vector>

#include "host/derived_object.h"
#include "host/node.h"
#include "script/script_fixture.h"
#include "support/message_spy.h"

namespace {

class ChannelManagementTest : public ScriptTest {
 protected:
  // Looks for the modifier among the node's dependents. The reference pointer alone would not show
  // a registration that was left behind or dropped too early.
  bool DependsOn(INode* node) const {
    const auto& deps = node->Dependents();
    return std::find(deps.begin(), deps.end(), mod) != deps.end();
  }
  // Every target's node is the reference at its index, and the modifier is registered with
  // it; the reference one past the last target is empty.
  void ExpectReferencesMatchTargets() {
    // Index 0 is not a target: a new modifier already reports one reference. With counts {2, 1}
    // the targets take 1 to 3 and NumRefs is 4.
    int index = 1;
    for (const auto& channel : mod->LDL)
      for (const auto& target : channel->ProgTargs) {
        EXPECT_EQ(mod->GetReference(index), target->targetNode) << index;
        // A target may have lost its node. Its reference must then be null as well, but there is
        // no node to ask for dependents.
        if (target->targetNode) {
          EXPECT_TRUE(DependsOn(target->targetNode)) << index;
        }
        ++index;
      }
    EXPECT_EQ(mod->NumRefs(), index);
    EXPECT_EQ(mod->GetReference(index), nullptr);
  }
  std::vector<int> Counts() const { return mod->targetRefCounts.vec(); }
};

// Naming channel 1 on a modifier without channels creates that channel, since it is the next free
// number.
TEST_F(ChannelManagementTest, AddMorphTargetOnANewModifier) {
  EXPECT_EQ(mod->NumRefs(), 1);
  INode* t = AddTarget(L"smile", 1);
  ASSERT_EQ(mod->LDL.Count(), 1);
  EXPECT_EQ(Call(kvGetChannelName, {I(1)}).s, L"Vacant");
  EXPECT_EQ(Call(kvGetTargetName, {I(1), I(1)}).s, L"smile");
  EXPECT_EQ(mod->numTargetRefs, 1);
  EXPECT_EQ(mod->LDL[0]->progTargetCount, 1);
  EXPECT_EQ(mod->GetReference(1), t);
  EXPECT_TRUE(DependsOn(t));
}

// The count in the second line is 0 because it is read before the new channel joins the list.
TEST_F(ChannelManagementTest, AddMorphTargetTracesWithDebugOn) {
  SetDebug(1);
  ClearTrace();
  AddTarget(L"t", 1);
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"AddMorphTarget\n", L"GetChannelCount(): 0\n"}));
}

TEST_F(ChannelManagementTest, ReferenceIndicesFollowInsertionsIntoEarlierChannels) {
  INode* a = AddTarget(L"a", 1);
  INode* b = AddTarget(L"b", 1);
  INode* c = AddTarget(L"c", 2);
  EXPECT_EQ(Counts(), (std::vector<int>{2, 1}));
  EXPECT_EQ(mod->GetReference(1), a);
  EXPECT_EQ(mod->GetReference(2), b);
  EXPECT_EQ(mod->GetReference(3), c);
  EXPECT_EQ(mod->GetReference(4), nullptr);
  // The new target goes to the end of channel 1 and takes reference 3, which pushes c from 3 to 4
  // although channel 2 itself did not change.
  INode* d = AddTarget(L"d", 1);
  EXPECT_EQ(Counts(), (std::vector<int>{3, 1}));
  EXPECT_EQ(mod->GetReference(3), d);
  EXPECT_EQ(mod->GetReference(4), c);
  ExpectReferencesMatchTargets();
}

// One channel exists, so 2 is the next number and may be created, while 3 is too far.
TEST_F(ChannelManagementTest, AddingRefusesMissingNodesAndChannelsPastTheNext) {
  AddTarget(L"a", 1);
  const std::wstring before = Snapshot(*mod);
  Call(kvAddMorphTarget, {N(nullptr), I(1)});
  // Channel 2 could be created here, so the unchanged snapshot shows that the node is checked
  // before a channel is added.
  Call(kvAddMorphTarget, {N(nullptr), I(2)});
  for (int ch : {0, -1, 3, INT_MIN, INT_MAX}) {
    Call(kvAddMorphTarget, {N(Target(L"x")), I(ch)});
    Call(kvAddPC2Target, {S(L"missing.pc2"), I(ch)});
    Call(kvReplaceMorphTarget, {N(Target(L"y")), I(ch), I(1)});
  }
  Call(kvReplaceMorphTarget, {N(nullptr), I(1), I(1)});
  Call(kvReplaceMorphTarget, {N(nullptr), I(2), I(1)});
  EXPECT_EQ(Snapshot(*mod), before);
  ExpectReferencesMatchTargets();
}

// Evaluating a target evaluates its node's pipeline. If that pipeline leads back to this modifier,
// evaluation would never end, so such nodes are refused both directly and through another
// modifier.
TEST_F(ChannelManagementTest, NodesWhosePipelineHoldsTheModifierAreRefusedAsTargets) {
  AddTarget(L"a", 1);
  // A second node whose own modifier takes the base node as its target depends on mod too.
  INode* indirect = Target(L"indirect");
  auto* other = new kelvane();
  scene.ApplyModifier(indirect, other);
  Call(kvAddMorphTarget, {N(base), I(1)});
  EXPECT_EQ(mod->LDL[0]->ProgTargs.Count(), 1);
  FPValue ignored;
  FPParams args{N(base), I(1)};
  // Call goes to the fixture's modifier, so the other one is invoked through its own interface.
  other->GetInterface(KELVANE_FP_INTERFACE_ID)->Invoke(kvAddMorphTarget, 0, ignored, &args);
  // Confirms the chain from indirect through other and base to mod. Without it the refusals of
  // indirect below would prove nothing.
  ASSERT_EQ(other->numTargetRefs, 1);
  const std::wstring before = Snapshot(*mod);
  Call(kvAddMorphTarget, {N(base), I(2)});
  Call(kvAddMorphTarget, {N(indirect), I(1)});
  Call(kvReplaceMorphTarget, {N(base), I(1), I(1)});
  Call(kvReplaceMorphTarget, {N(indirect), I(1), I(1)});
  EXPECT_EQ(Snapshot(*mod), before);
  base->EvalWorldState(0);  // finishes: no target evaluates the base node
}

// Both targets share one registration with the node, so removing one of them must not unregister
// the modifier while the other still needs it.
TEST_F(ChannelManagementTest, SameNodeInTwoTargetsStaysRegisteredUntilBothLetGo) {
  INode* a = AddTarget(L"a", 1);
  Call(kvAddMorphTarget, {N(a), I(2)});
  ExpectReferencesMatchTargets();
  Call(kvDeleteTarget, {I(1), I(1)});
  EXPECT_TRUE(DependsOn(a));
  ExpectReferencesMatchTargets();
  // Channel 1 is empty by now but still exists, which is why the second channel is still number 2.
  Call(kvDeleteChannel, {I(2)});
  EXPECT_FALSE(DependsOn(a));
}

TEST_F(ChannelManagementTest, ReplaceMorphTargetSwapsTheNodeAndRequestsARecache) {
  INode* a = AddTarget(L"a", 1);
  INode* b = Target(L"b");
  // Cleared by hand, so that the 1 found after the call can only come from the replacement.
  mod->LDL[0]->ProgTargs[0]->recacheRequested = 0;
  Call(kvReplaceMorphTarget, {N(b), I(1), I(1)});
  EXPECT_EQ(mod->GetReference(1), b);
  EXPECT_EQ(Call(kvGetTargetName, {I(1), I(1)}).s, L"b");
  EXPECT_EQ(mod->LDL[0]->ProgTargs[0]->recacheRequested, 1);
  EXPECT_FALSE(DependsOn(a));
  EXPECT_TRUE(DependsOn(b));
}

// Replacing never appends a target. One channel past the last is still created, but it stays
// empty, so the counts become {1, 0} and NumRefs stays at 2.
TEST_F(ChannelManagementTest, ReplaceMorphTargetOnePastTheLastTargetAddsNone) {
  AddTarget(L"a", 1);
  Call(kvReplaceMorphTarget, {N(Target(L"b")), I(1), I(2)});
  EXPECT_EQ(mod->LDL[0]->ProgTargs.Count(), 1);
  Call(kvReplaceMorphTarget, {N(Target(L"c")), I(2), I(1)});
  ASSERT_EQ(mod->LDL.Count(), 2);
  EXPECT_EQ(mod->LDL[1]->ProgTargs.Count(), 0);
  EXPECT_EQ(Counts(), (std::vector<int>{1, 0}));
  EXPECT_EQ(mod->NumRefs(), 2);
}

// Channels of 2, 1 and 2 targets lose the first one. The counts become {1, 2}, b moves from
// reference 3 to 1, and the channel name travels with its channel.
TEST_F(ChannelManagementTest, DeleteChannelOneOfThreeShiftsTheRest) {
  INode* a1 = AddTarget(L"a1", 1);
  INode* a2 = AddTarget(L"a2", 1);
  INode* b = AddTarget(L"b", 2);
  INode* c1 = AddTarget(L"c1", 3);
  INode* c2 = AddTarget(L"c2", 3);
  Call(kvSetChannelName, {I(2), S(L"second")});
  Call(kvDeleteChannel, {I(1)});
  ASSERT_EQ(mod->LDL.Count(), 2);
  EXPECT_EQ(Call(kvGetChannelName, {I(1)}).s, L"second");
  EXPECT_EQ(Counts(), (std::vector<int>{1, 2}));
  EXPECT_EQ(mod->numTargetRefs, 3);
  EXPECT_EQ(mod->GetReference(1), b);
  EXPECT_EQ(mod->GetReference(2), c1);
  EXPECT_EQ(mod->GetReference(3), c2);
  EXPECT_FALSE(DependsOn(a1));
  EXPECT_FALSE(DependsOn(a2));
  ExpectReferencesMatchTargets();
  // The removed targets' nodes no longer reach the modifier.
  TheScriptEngine().Clear();
  scene.DeleteNode(a1);
  EXPECT_TRUE(TheScriptEngine().Statements().empty());
}

TEST_F(ChannelManagementTest, DeleteTargetShiftsLaterTargetsAndKeepsProgTargetCount) {
  AddTarget(L"a", 1);
  INode* b = AddTarget(L"b", 1);
  INode* c = AddTarget(L"c", 2);
  Call(kvDeleteTarget, {I(1), I(1)});
  EXPECT_EQ(Counts(), (std::vector<int>{1, 1}));
  // progTargetCount keeps its old 2 although one target is left. The live number is in
  // targetRefCounts and ProgTargs.Count().
  EXPECT_EQ(mod->LDL[0]->progTargetCount, 2);
  EXPECT_EQ(mod->GetReference(1), b);
  EXPECT_EQ(mod->GetReference(2), c);
  ExpectReferencesMatchTargets();
}

// Channels of different sizes are used because their counts and reference ranges have to move too:
// {3, 1} becomes {1, 3}, and b goes from reference 4 to 1.
TEST_F(ChannelManagementTest, SwapChannelsMovesTargetsAndCounts) {
  AddTarget(L"a1", 1);
  AddTarget(L"a2", 1);
  AddTarget(L"a3", 1);
  INode* b = AddTarget(L"b", 2);
  Call(kvSwapChannels, {I(1), I(2)});
  EXPECT_EQ(Counts(), (std::vector<int>{1, 3}));
  EXPECT_EQ(mod->GetReference(1), b);
  ExpectReferencesMatchTargets();
  // Swapping a channel with itself is accepted and changes nothing.
  Call(kvSwapChannels, {I(2), I(2)});
  EXPECT_EQ(Counts(), (std::vector<int>{1, 3}));
}

// The whole record changes place, not just the node, so multiplier, offset and paint mask follow a
// to position 2.
TEST_F(ChannelManagementTest, SwapTargetsKeepsEachTargetsFields) {
  INode* a = AddTarget(L"a", 1);
  INode* b = AddTarget(L"b", 1);
  Call(kvSetProgTargetMultiplier, {I(1), I(1), F(2.0f)});
  Call(kvSetProgTargetOffset, {I(1), I(1), F(0.5f)});
  mod->LDL[0]->ProgTargs[0]->paintMask = {0.25f, 0.75f};
  Call(kvSwapTargets, {I(1), I(1), I(2)});
  EXPECT_EQ(Call(kvGetTargetNode, {I(1), I(2)}).n, a);
  EXPECT_EQ(Call(kvGetProgTargetMultiplier, {I(1), I(2)}).f, 2.0f);
  EXPECT_EQ(Call(kvGetProgTargetOffset, {I(1), I(2)}).f, 0.5f);
  EXPECT_EQ(mod->LDL[0]->ProgTargs[1]->paintMask, (Tab<float>{0.25f, 0.75f}));
  EXPECT_EQ(mod->GetReference(1), b);
  EXPECT_EQ(mod->GetReference(2), a);
  ExpectReferencesMatchTargets();
}

TEST_F(ChannelManagementTest, RecacheAllTargetsMarksEveryTarget) {
  AddTarget(L"a", 1);
  AddTarget(L"b", 2);
  Call(kvRecacheAllTargets);
  for (const auto& channel : mod->LDL)
    for (const auto& target : channel->ProgTargs) EXPECT_EQ(target->recacheRequested, 1);
}

// A base object with pipeline branches, each a stack of its own held as a reference, so
// the branches' modifiers reach the node through it. Only unselected branches are listed.
class BranchingObject : public TriObject {
 public:
  // References are dropped here and not left to a base destructor, because by then the overrides
  // below and both vectors would be gone.
  ~BranchingObject() override { DeleteAllRefs(); }
  // The empty slot is appended first, so that NumRefs() - 1 names it and SetReference finds it in
  // range. The returned pointer stays valid as more branches are added, since the vector moves
  // only the unique_ptr.
  IDerivedObject* AddBranch(Object* base) {
    owned_.push_back(std::make_unique<IDerivedObject>(base));
    held_.push_back(nullptr);
    ReplaceReference(NumRefs() - 1, owned_.back().get());
    return owned_.back().get();
  }
  int NumRefs() override { return static_cast<int>(held_.size()); }
  ReferenceTarget* GetReference(int i) override { return i >= 0 && i < NumRefs() ? held_[static_cast<size_t>(i)] : nullptr; }
  void SetReference(int i, ReferenceTarget* t) override {
    if (i >= 0 && i < NumRefs()) held_[static_cast<size_t>(i)] = t;
  }
  Object* CloneObject() const override { return nullptr; }
  int NumPipeBranches(bool selected) const override { return selected ? 0 : static_cast<int>(owned_.size()); }
  // The index is not checked, so callers must stay below NumPipeBranches(false).
  Object* GetPipeBranch(int i, bool) override { return owned_[static_cast<size_t>(i)].get(); }

 private:
  // Ownership lives here, while held_ keeps the plain pointers of the reference system at the same
  // indices. A reference can be cleared without destroying its branch.
  std::vector<std::unique_ptr<IDerivedObject>> owned_;
  std::vector<ReferenceTarget*> held_;
};

// Puts a fresh record into the modifier's context at that slot and returns it, so that the test
// can read its flag later.
vLocalMeshData* GiveLocalData(IDerivedObject* stack, int slot) {
  auto* record = new vLocalMeshData();
  stack->GetModContext(slot)->localData = record;
  return record;
}

// Slots follow the order of application: on the second node other has slot 0 and mod has slot 1.
// The third node holds mod only inside a branch, below a stack that carries other, so the search
// has to descend through the base object.
TEST_F(ChannelManagementTest, ResetUndefCacheMarksEveryInstanceAndNotifies) {
  INode* second = scene.CreateNode(L"second", fixtures::MakeTriObject(fixtures::Grid(2, 2)));
  auto* other = new kelvane();
  scene.ApplyModifier(second, other);
  scene.ApplyModifier(second, mod);
  auto* branching = new BranchingObject();
  INode* third = scene.CreateNode(L"third", branching);
  IDerivedObject* branch = branching->AddBranch(fixtures::MakeTriObject(fixtures::Grid(2, 2)));
  branch->AddModifier(mod);
  scene.ApplyModifier(third, other);

  auto* baseStack = static_cast<IDerivedObject*>(base->GetObjectRef());
  auto* secondStack = static_cast<IDerivedObject*>(second->GetObjectRef());
  vLocalMeshData* onBase = GiveLocalData(baseStack, 0);
  vLocalMeshData* onOther = GiveLocalData(secondStack, 0);
  vLocalMeshData* onSecond = GiveLocalData(secondStack, 1);
  vLocalMeshData* onBranch = GiveLocalData(branch, 0);
  // The spy and the redraw count are taken after the setup, so only the effects of the call itself
  // are measured.
  fixtures::MessageSpy spy(mod);
  const int redraws = GetCOREInterface()->RedrawCount();

  Call(kvResetUndefCache);
  EXPECT_EQ(onBase->recacheRequested, 1);
  EXPECT_EQ(onSecond->recacheRequested, 1);
  EXPECT_EQ(onBranch->recacheRequested, 1);
  EXPECT_EQ(onOther->recacheRequested, 0);
  EXPECT_EQ(spy.Changes(PART_ALL), 1);
  EXPECT_EQ(GetCOREInterface()->RedrawCount(), redraws + 1);
}

// A context that has no record yet is passed over, and none is created for it.
TEST_F(ChannelManagementTest, ResetUndefCacheSkipsContextsWithoutLocalData) {
  Call(kvResetUndefCache);
  auto* stack = static_cast<IDerivedObject*>(base->GetObjectRef());
  EXPECT_EQ(stack->GetModContext(0)->localData, nullptr);
}

}  // namespace
