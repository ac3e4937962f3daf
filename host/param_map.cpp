/*
 * Builds a dialog from the block's description and moves values between its controls and the
 * block, finding each control by the parameter's controlId. Show reads the block into a control
 * and Write goes the other way; both skip control kinds and parameter types that do not match.
 * Messages arrive in DialogProc, which writes a clicked check box only if the user procedure
 * declined the message.
 */
#include "host/param_map.h"

#include "host/cust_button.h"
#include "host/node.h"
#include "host/scene.h"

IParamMap2::IParamMap2(IParamBlock2* block, HINSTANCE module) : block_(block) {
  wchar_t title[512];
  if (LoadString(module, GetDesc()->rolloutTitle, title, 512) > 0) title_ = title;
  dialog_ = CreateDialogFromTemplate(module, GetDesc()->dialogTemplate, this);
  Invalidate();
}

IParamMap2::~IParamMap2() {
  // The user procedure is released while the dialog window still exists.
  SetUserDlgProc(nullptr);
  DestroyWindow(dialog_);
}

void IParamMap2::SetUserDlgProc(ParamMap2UserDlgProc* proc) {
  if (user_) user_->DeleteThis();
  user_ = proc;
  if (user_ && dialog_) user_->DlgProc(GetCOREInterface()->GetTime(), this, dialog_, WM_INITDIALOG, 0, 0);
}

void IParamMap2::Invalidate(ParamID id, int) {
  if (const ParamDef* def = GetDesc()->GetParamDef(id)) Show(*def);
}

void IParamMap2::Invalidate() {
  for (const ParamDef& def : GetDesc()->params) Show(def);
}

void IParamMap2::Show(const ParamDef& def) {
  HWND control = GetDlgItem(dialog_, def.controlId);
  if (!control) return;
  const TimeValue t = GetCOREInterface()->GetTime();
  if (control->Kind() == ControlKind::CheckBox && (def.type == TYPE_INT || def.type == TYPE_BOOL) && !def.isTab) {
    control->SetChecked(block_->GetInt(def.id, t) != 0);
  } else if (control->Kind() == ControlKind::CustomButton && def.type == TYPE_INODE && !def.isTab) {
    // A null node leaves the button's present text in place.
    if (INode* node = block_->GetINode(def.id, t)) control->SetText(node->GetName());
  }
}

void IParamMap2::Write(const ParamDef& def) {
  HWND control = GetDlgItem(dialog_, def.controlId);
  if (control && control->Kind() == ControlKind::CheckBox && (def.type == TYPE_INT || def.type == TYPE_BOOL) && !def.isTab)
    block_->SetValue(def.id, GetCOREInterface()->GetTime(), control->Checked() ? 1 : 0);
}

INT_PTR IParamMap2::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (user_ && user_->DlgProc(GetCOREInterface()->GetTime(), this, dialog, message, wParam, lParam)) return TRUE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    // The loop does not stop at a match, so each parameter naming this control is written. A click
    // that matches none still counts as handled.
    for (const ParamDef& def : GetDesc()->params)
      if (def.controlId == LOWORD(wParam)) Write(def);
    return TRUE;
  }
  return FALSE;
}
