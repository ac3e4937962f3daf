#pragma once
// The host's custom buttons: push or check buttons with a text and a highlight colour,
// reached through an interface on the button's control window.
#include <string>

#include "host/dialog_window.h"

class ICustButton {
 public:
  explicit ICustButton(HWND control) : control_(control) {}
  void SetType(int type) { control_->buttonType = type; }  // CBT_PUSH or CBT_CHECK
  int GetType() const { return control_->buttonType; }
  void SetHighlightColor(COLORREF color) { control_->highlightColor = color; }
  COLORREF GetHighlightColor() const { return control_->highlightColor; }
  void SetText(const wchar_t* text) { control_->SetText(text ? text : L""); }
  std::wstring GetText() const { return control_->Text(); }
  // Check state; only check-type buttons keep it.
  void SetCheck(BOOL checked) { control_->SetChecked(control_->buttonType == CBT_CHECK && checked); }
  BOOL IsChecked() const { return control_->Checked() ? TRUE : FALSE; }
  HWND GetHwnd() const { return control_; }

 private:
  HWND control_;
};

// The custom-button interface of a control, or nullptr when it is not a custom button.
// The caller releases it with ReleaseICustButton, and before the dialog goes.
ICustButton* GetICustButton(HWND control);
void ReleaseICustButton(ICustButton* button);
