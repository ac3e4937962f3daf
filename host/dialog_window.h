#pragma once
// Dialogs built from templates. A dialog window holds one window per control of its
// template, with the control's current text and check state; a dialog procedure receives
// the initialisation message when the dialog is made and a command message for every
// click. Nothing is drawn: callers read the controls' state, and ClickDlgButton stands in
// for the user's click.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/color_manager.h"
#include "host/dialog_template.h"
#include "host/module_resources.h"

using UINT = unsigned int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using INT_PTR = intptr_t;
using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr int BN_CLICKED = 0;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;

constexpr WPARAM MAKEWPARAM(int low, int high) {
  return static_cast<WPARAM>((static_cast<uint32_t>(high) & 0xFFFF) << 16 | (static_cast<uint32_t>(low) & 0xFFFF));
}
constexpr int LOWORD(WPARAM w) { return static_cast<int>(w & 0xFFFF); }
constexpr int HIWORD(WPARAM w) { return static_cast<int>((w >> 16) & 0xFFFF); }

class Window;
using HWND = Window*;

class DialogProcedure {
 public:
  virtual ~DialogProcedure() = default;
  // Returns non-zero when the message was handled.
  virtual INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Custom-button types (host/cust_button.h).
enum CustButType { CBT_PUSH = 0, CBT_CHECK = 1 };

// A dialog or one of its controls.
class Window {
 public:
  // A control of parent, as its template says.
  Window(Window* parent, const ControlTemplate& control);
  // A dialog from its template; proc is not owned and may be null.
  Window(const DialogTemplate& dialog, DialogProcedure* proc);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int Id() const { return id_; }
  Window* Parent() const { return parent_; }
  const std::wstring& Text() const { return text_; }
  void SetText(std::wstring text) { text_ = std::move(text); }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }

  // Controls only.
  ControlKind Kind() const { return kind_; }
  const DialogRect& Rect() const { return rect_; }
  int Style() const { return style_; }
  int buttonType = CBT_PUSH;  // custom buttons
  COLORREF highlightColor = RGB(0, 0, 0);

  // Dialogs only: the template it was made from (nullptr for controls), its controls in
  // template order, the first control with an id, and its procedure.
  const DialogTemplate* Template() const { return template_; }
  int NumControls() const { return static_cast<int>(controls_.size()); }
  Window* Control(int i) const { return controls_[static_cast<size_t>(i)].get(); }
  Window* FindControl(int id) const;
  DialogProcedure* Procedure() const { return proc_; }

 private:
  Window* parent_ = nullptr;
  int id_ = IDC_STATIC;
  ControlKind kind_ = ControlKind::StaticText;
  std::wstring text_;
  DialogRect rect_;
  int style_ = 0;
  bool checked_ = false;
  const DialogTemplate* template_ = nullptr;
  std::vector<std::unique_ptr<Window>> controls_;
  DialogProcedure* proc_ = nullptr;
};

// Makes a dialog from template templateId of the module and sends its procedure
// WM_INITDIALOG with initParam. nullptr when the module has no such template. The caller
// destroys the dialog with DestroyWindow.
HWND CreateDialogFromTemplate(HINSTANCE module, int templateId, DialogProcedure* proc, LPARAM initParam = 0);
// Sends WM_DESTROY to the dialog's procedure, then deletes the dialog and its controls.
void DestroyWindow(HWND dialog);
// Calls the dialog's procedure; 0 when it has none.
INT_PTR SendMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Controls by id. Each is harmless on a null dialog or an unknown id (nullptr, FALSE, empty).
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemText(HWND dialog, int id, const wchar_t* text);
std::wstring GetDlgItemText(HWND dialog, int id);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);

// The user's click on control id: a check box or a check-type custom button changes its
// state, then the dialog's procedure gets WM_COMMAND (id, BN_CLICKED) with the control as
// lParam. Returns the procedure's result; FALSE for an unknown control.
INT_PTR ClickDlgButton(HWND dialog, int id);

// The system's common controls. A library initialises them once at start-up; the count
// tells how often it was asked.
void InitCommonControls();
int CommonControlsInitCount();
