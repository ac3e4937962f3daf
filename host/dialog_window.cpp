/*
 * Builds a dialog as a window that owns its controls and passes events to its procedure by direct,
 * synchronous calls. CreateDialogFromTemplate constructs the controls before it sends
 * WM_INITDIALOG, so the procedure can address them at once. The item functions reach a control
 * through GetDlgItem and change or read its state without telling the procedure; ClickDlgButton
 * changes state and sends a message.
 */
#include "host/dialog_window.h"

Window::Window(Window* parent, const ControlTemplate& control)
    : parent_(parent), id_(control.id), kind_(control.kind), text_(control.text), rect_(control.rect), style_(control.style) {}

// Keeps a pointer to the template, not a copy, so the template must outlive the window.
Window::Window(const DialogTemplate& dialog, DialogProcedure* proc) : id_(dialog.id), template_(&dialog), proc_(proc) {
  for (const ControlTemplate& c : dialog.controls) controls_.push_back(std::make_unique<Window>(this, c));
}

Window* Window::FindControl(int id) const {
  // Labels share this id, so a search for it would return an arbitrary one of them.
  if (id == IDC_STATIC) return nullptr;
  for (const auto& c : controls_)
    if (c->Id() == id) return c.get();
  return nullptr;
}

HWND CreateDialogFromTemplate(HINSTANCE module, int templateId, DialogProcedure* proc, LPARAM initParam) {
  const DialogTemplate* t = module ? module->FindDialog(templateId) : nullptr;
  if (!t) return nullptr;
  HWND dialog = new Window(*t, proc);
  SendMessage(dialog, WM_INITDIALOG, 0, initParam);
  return dialog;
}

void DestroyWindow(HWND dialog) {
  if (!dialog) return;
  // Sent while the controls still exist, so the procedure can read their final state.
  SendMessage(dialog, WM_DESTROY, 0, 0);
  delete dialog;
}

INT_PTR SendMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!dialog || !dialog->Procedure()) return 0;
  return dialog->Procedure()->DialogProc(dialog, message, wParam, lParam);
}

HWND GetDlgItem(HWND dialog, int id) { return dialog ? dialog->FindControl(id) : nullptr; }

BOOL SetDlgItemText(HWND dialog, int id, const wchar_t* text) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  control->SetText(text ? text : L"");
  return TRUE;
}

std::wstring GetDlgItemText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? control->Text() : std::wstring();
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && control->Checked() ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  control->SetChecked(check == BST_CHECKED);
  return TRUE;
}

INT_PTR ClickDlgButton(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  const bool toggles = control->Kind() == ControlKind::CheckBox ||
                       (control->Kind() == ControlKind::CustomButton && control->buttonType == CBT_CHECK);
  // Toggled before the message goes out, so a procedure that reads the check state in WM_COMMAND
  // sees the new value.
  if (toggles) control->SetChecked(!control->Checked());
  return SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

namespace {
int g_commonControlsInits = 0;
}  // namespace

void InitCommonControls() { ++g_commonControlsInits; }
int CommonControlsInitCount() { return g_commonControlsInits; }
