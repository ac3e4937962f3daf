// The modifier's reaction to reference notifications: a deleted target node reaches the
// script user interface's list, a parameter change reaches the rollout's controls.
#include "host/node.h"
#include "model/feedback.h"
#include "model/kelvane.h"
#include "params/param_description.h"
#include "plugin/kelvane_class_desc.h"
#include "plugin/kelvane_host_methods.h"

RefResult KelvaneNotifyRefChanged(kelvane& mod, ReferenceTarget* hTarget, RefMessage message) {
  const auto& LDL = mod.LDL;
  if (message == REFMSG_TARGET_DELETED && hTarget) {
    for (int c = 0; c < LDL.Count(); ++c) {
      for (int k = 0; k < LDL[c]->ProgTargs.Count(); ++k) {
        vLocalMeshData* target = LDL[c]->ProgTargs[k];
        if (target->targetNode == hTarget) target->targetNode = nullptr;
        RunStatement(L"KelvanerMain.populatelist clear:true\n", true);
      }
    }
  } else if (message == REFMSG_CHANGE && mod.pblock2) {
    GetKelvaneDesc()->InvalidateUI(&KelvaneParamDescription(), mod.pblock2->LastNotifyParamID());
  }
  return REF_SUCCEED;
}
