// The modifier's reaction to reference notifications: a deleted target node reaches the
// script user interface's list, a parameter change reaches the rollout's controls.
#include "host/node.h"
#include "model/feedback.h"
#include "model/kelvane.h"
#include "params/param_description.h"
#include "plugin/kelvane_class_desc.h"

RefResult kelvane::NotifyRefChanged(const Interval&, ReferenceTarget* hTarget, PartID&, RefMessage message, bool) {
  if (message == REFMSG_TARGET_DELETED && hTarget) {
    for (int c = 0; c < LDL.Count(); ++c) {
      for (int k = 0; k < LDL[c]->ProgTargs.Count(); ++k) {
        vLocalMeshData* target = LDL[c]->ProgTargs[k];
        if (target->targetNode == hTarget) target->targetNode = nullptr;
        RunStatement(L"KelvanerMain.populatelist clear:true\n", true);
      }
    }
  } else if (message == REFMSG_CHANGE && pblock2) {
    GetKelvaneDesc()->InvalidateUI(&KelvaneParamDescription(), pblock2->LastNotifyParamID());
  }
  return REF_SUCCEED;
}
