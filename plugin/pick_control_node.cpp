/*
 * Lets the user click a scene node as the modifier's reference. HitTest logs a node that passed
 * Filter, and Pick stores the closest logged hit in ReferenceObject. The mod pointer must be set
 * before the mode starts.
 */
#include "plugin/pick_control_node.h"

#include "host/hold.h"
#include "host/node.h"
#include "model/kelvane.h"
#include "model/string_resources.h"
#include "params/param_ids.h"
#include "plugin/rollout_state.h"
#include "script/kelvane_fp.h"

BOOL PickControlNode::HitTest(IObjParam* ip, HWND hWnd, ViewExp* vpt, IPoint2 m, int) {
  INode* node = ip->PickNode(hWnd, m, this);
  if (!node) return FALSE;
  vpt->LogHit(node);
  return TRUE;
}

BOOL PickControlNode::Pick(IObjParam*, ViewExp* vpt) {
  INode* node = vpt->GetClosestHit();
  if (!node || !mod) return FALSE;
  // Only the parameter change lies inside the undo record; the button's text and the caches are
  // updated outside it.
  theHold.Begin();
  mod->pblock2->SetValue(param::ReferenceObject, 0, node);
  theHold.Accept(GetString(IDS_REFERENCE_OBJECT));
  if (ICustButton* button = Rollout().pickButton) button->SetText(node->GetName());
  PublishedInterfaceOf(*mod).ResetUndefCache();
  mod->RefreshDataFeedback();
  return TRUE;
}

void PickControlNode::EnterMode(IObjParam*) {
  if (ICustButton* button = Rollout().pickButton) button->SetCheck(TRUE);
}

void PickControlNode::ExitMode(IObjParam*) {
  if (ICustButton* button = Rollout().pickButton) button->SetCheck(FALSE);
}

BOOL PickControlNode::Filter(INode* node) {
  if (!node || !mod) return FALSE;
  // Cleared first, because a flag left from an earlier test would reject a valid node. The
  // notification then marks whatever depends on the modifier, and a marked node is refused.
  node->ClearAFlag(A_DEPENDENCY_TEST);
  mod->NotifyDependents(FOREVER, PART_ALL, REFMSG_TEST_DEPENDENCY);
  return node->TestAFlag(A_DEPENDENCY_TEST) ? FALSE : TRUE;
}
