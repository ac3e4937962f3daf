#pragma once
// Dialog templates: a dialog's size in dialog units, its font, its style and its controls,
// each with an id, a kind, a text, a rectangle and a style.
#include <string>
#include <vector>

// The id of controls that are never addressed (labels, group boxes).
inline constexpr int IDC_STATIC = -1;

// Control styles.
inline constexpr int SS_RIGHT = 0x0002;  // static text aligned right

enum class ControlKind {
  CustomButton,  // the host's custom button (see host/cust_button.h)
  CheckBox,
  StaticText,
  GroupBox,
};

struct DialogRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const DialogRect&) const = default;
};

struct ControlTemplate {
  int id = IDC_STATIC;
  ControlKind kind = ControlKind::StaticText;
  std::wstring text;
  DialogRect rect;
  int style = 0;
};

struct DialogTemplate {
  int id = 0;
  int width = 0, height = 0;  // dialog units
  std::wstring fontName;
  int fontSize = 0;
  bool childStyle = true;  // a child window, as rollouts are
  bool caption = false;
  std::vector<ControlTemplate> controls;  // in tab order
};
