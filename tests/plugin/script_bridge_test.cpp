// Reference notifications that reach the script user interface.
#include "rollout_fixture.h"

namespace {

// Three targets are attached and one node is deleted, yet the refresh is expected three times,
// once per target. The deleted node's entry stays in its list with a null targetNode, so the list
// keeps its length and its other entries keep their indexes.
TEST_F(RolloutTest, DeletingATargetNodeRefreshesTheScriptListOncePerTarget) {
  INode* a1 = Node(L"a1");
  INode* a2 = Node(L"a2");
  INode* b1 = Node(L"b1");
  AddTarget(a1, 1);
  AddTarget(a2, 1);
  AddTarget(b1, 2);
  // Drops what was recorded while the targets were added.
  TheScriptEngine().Clear();
  scene.DeleteNode(a2);
  const ExecutedStatement refresh{L"KelvanerMain.populatelist clear:true\n", true};
  EXPECT_EQ(Statements(), std::vector<ExecutedStatement>(3, refresh));
  ASSERT_EQ(mod->LDL.Count(), 2);
  ASSERT_EQ(mod->LDL[0]->ProgTargs.Count(), 2);
  EXPECT_EQ(mod->LDL[0]->ProgTargs[0]->targetNode, a1);
  EXPECT_EQ(mod->LDL[0]->ProgTargs[1]->targetNode, nullptr);
  EXPECT_EQ(mod->LDL[1]->ProgTargs[0]->targetNode, b1);
}

TEST_F(RolloutTest, OtherMessagesAndChangesWithoutARolloutRunNothing) {
  AddTarget(Node(L"a1"), 1);
  TheScriptEngine().Clear();
  PartID part = PART_ALL;
  // The deletion message names no sender here, and it must still succeed without running a
  // statement.
  EXPECT_EQ(mod->NotifyRefChanged(FOREVER, nullptr, part, REFMSG_TARGET_DELETED, true), REF_SUCCEED);
  EXPECT_EQ(mod->NotifyRefChanged(FOREVER, mod->pblock2, part, REFMSG_CHANGE, true), REF_SUCCEED);
  EXPECT_EQ(mod->NotifyRefChanged(FOREVER, mod->pblock2, part, 0x1234, true), REF_SUCCEED);
  EXPECT_TRUE(Statements().empty());
}

}  // namespace
