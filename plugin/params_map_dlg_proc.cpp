/*
 * Runs the rollout's start-up and its buttons. Initialise ties the new window and its pick button
 * to the modifier and the shared rollout state; Command then turns button presses into the pick
 * mode, cache resets or script calls.
 */
#include "plugin/params_map_dlg_proc.h"

#include "host/color_manager.h"
#include "host/shell_open.h"
#include "model/feedback.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "plugin/rollout_state.h"
#include "plugin/rollout_template.h"
#include "script/kelvane_fp.h"

#ifndef KELVANE_WEB_PAGE
#error "KELVANE_WEB_PAGE (the plug-in's web page address) is a build setting"
#endif

namespace {
constexpr const wchar_t* kOpenScriptUI = L"Global_OpenKelvane_UI()\n";
}  // namespace

INT_PTR kelvaneParamsMapDlgProc::DlgProc(TimeValue t, IParamMap2*, HWND hWnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) Initialise(t, hWnd);
  else if (msg == WM_COMMAND) Command(LOWORD(wParam));
  return FALSE;
}

void kelvaneParamsMapDlgProc::Initialise(TimeValue t, HWND hWnd) {
  // Must precede the refresh, which does nothing while the window is null.
  mod_.rolloutWindow = hWnd;
  mod_.RefreshDataFeedback();
  RolloutState& rollout = Rollout();
  // Gives back a button still held from an earlier dialog before its pointer is overwritten.
  ReleaseICustButton(rollout.pickButton);
  rollout.pickButton = GetICustButton(GetDlgItem(hWnd, IDC_PICK_REFERENCE));
  if (rollout.pickButton) {
    rollout.pickButton->SetType(CBT_CHECK);
    rollout.pickButton->SetHighlightColor(ColorMan()->GetColor(kColorHighlight));
  }
  if (mod_.pblock2->GetInt(param::AutoOpenUI, t) == 1) RunStatement(kOpenScriptUI, true);
}

void kelvaneParamsMapDlgProc::Command(int control) {
  RolloutState& rollout = Rollout();
  switch (control) {
    case IDC_PICK_REFERENCE:
      // The pick mode is shared state, so it is aimed at this modifier before it starts; Filter
      // and Pick refuse everything while mod is null.
      rollout.pickMode.mod = &mod_;
      rollout.pickMode.pickState = 0;
      if (rollout.ip) rollout.ip->SetPickMode(&rollout.pickMode);
      PublishedInterfaceOf(mod_).ResetUndefCache();
      break;
    case IDC_CACHE_REFERENCE:
    case IDC_UPDATE:
      // The reset comes first, so the counters are read from the state it leaves.
      PublishedInterfaceOf(mod_).ResetUndefCache();
      mod_.RefreshDataFeedback();
      break;
    case IDC_ABOUT: ShellExecute(nullptr, L"open", L"" KELVANE_WEB_PAGE, L"", L"", 0); break;
    case IDC_OPEN_UI: RunStatement(kOpenScriptUI, true); break;
    default: break;
  }
}
