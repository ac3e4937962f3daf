// Editing the modifier in the command panel: the rollout opens with BeginEditParams and
// closes with EndEditParams.
#include "model/kelvane.h"
#include "params/param_description.h"
#include "plugin/kelvane_class_desc.h"
#include "plugin/params_map_dlg_proc.h"
#include "plugin/rollout_state.h"

void kelvane::BeginEditParams(IObjParam* ip, unsigned long flags, Animatable* prev) {
  Rollout().ip = ip;
  const TimeValue t = ip->GetTime();
  NotifyDependents(Interval(t, t), PART_ALL, REFMSG_BEGIN_EDIT);
  NotifyDependents(Interval(t, t), PART_ALL, REFMSG_MOD_DISPLAY_ON);
  SetAFlag(A_MOD_BEING_EDITED);
  kelvaneClassDesc* desc = GetKelvaneDesc();
  desc->BeginEditParams(ip, this, flags, prev);
  desc->SetUserDlgProc(&KelvaneParamDescription(), 0, new kelvaneParamsMapDlgProc(*this));
}

void kelvane::EndEditParams(IObjParam* ip, unsigned long flags, Animatable* next) {
  RolloutState& rollout = Rollout();
  if (rollout.ip && rollout.ip->GetCurPickMode() == &rollout.pickMode) rollout.ip->ClearPickMode();
  ReleaseICustButton(rollout.pickButton);
  rollout.pickButton = nullptr;
  GetKelvaneDesc()->EndEditParams(ip, this, flags, next);
  rolloutWindow = nullptr;
  const TimeValue t = ip->GetTime();
  ClearAFlag(A_MOD_BEING_EDITED);
  NotifyDependents(Interval(t, t), PART_ALL, REFMSG_END_EDIT);
  NotifyDependents(Interval(t, t), PART_ALL, REFMSG_MOD_DISPLAY_OFF);
  rollout.ip = nullptr;
}
