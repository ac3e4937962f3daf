// Editing the modifier in the command panel: the rollout opens with BeginEditParams and
// closes with EndEditParams.
#include "model/kelvane.h"
#include "params/param_description.h"
#include "plugin/kelvane_class_desc.h"
#include "plugin/kelvane_host_methods.h"
#include "plugin/params_map_dlg_proc.h"
#include "plugin/rollout_state.h"

void KelvaneBeginEditParams(kelvane& mod, IObjParam* ip, unsigned long flags, Animatable* prev) {
  // Stored before the rollout opens, since its dialog procedure needs it to start the pick mode.
  Rollout().ip = ip;
  const TimeValue t = ip->GetTime();
  mod.NotifyDependents(Interval(t, t), PART_ALL, REFMSG_BEGIN_EDIT);
  mod.NotifyDependents(Interval(t, t), PART_ALL, REFMSG_MOD_DISPLAY_ON);
  mod.SetAFlag(A_MOD_BEING_EDITED);
  kelvaneClassDesc* desc = GetKelvaneDesc();
  desc->BeginEditParams(ip, &mod, flags, prev);
  // Set after the descriptor has opened the rollout it attaches to. The object is made with new
  // and frees itself in DeleteThis.
  desc->SetUserDlgProc(&KelvaneParamDescription(), 0, new kelvaneParamsMapDlgProc(mod));
}

void KelvaneEndEditParams(kelvane& mod, IObjParam* ip, unsigned long flags, Animatable* next) {
  RolloutState& rollout = Rollout();
  // Ends only this rollout's own pick mode, not another tool's. It comes before the button's
  // release so that ExitMode can still uncheck the button.
  if (rollout.ip && rollout.ip->GetCurPickMode() == &rollout.pickMode) rollout.ip->ClearPickMode();
  ReleaseICustButton(rollout.pickButton);
  rollout.pickButton = nullptr;
  GetKelvaneDesc()->EndEditParams(ip, &mod, flags, next);
  // From here on KelvaneRefreshDataFeedback returns at once instead of writing to a closed window.
  mod.rolloutWindow = nullptr;
  const TimeValue t = ip->GetTime();
  mod.ClearAFlag(A_MOD_BEING_EDITED);
  mod.NotifyDependents(Interval(t, t), PART_ALL, REFMSG_END_EDIT);
  mod.NotifyDependents(Interval(t, t), PART_ALL, REFMSG_MOD_DISPLAY_OFF);
  rollout.ip = nullptr;
}
