/*
 * Describes the rollout's dialog as data. Build fills in the frame and the controls;
 * RolloutTemplate runs it on the first call and hands out the same constant object from then on.
 */
#include "plugin/rollout_template.h"

#include "params/param_description.h"

namespace {

DialogTemplate Build() {
  using K = ControlKind;
  DialogTemplate t;
  t.id = kRolloutDialogTemplate;
  t.width = 108;
  t.height = 235;
  t.fontName = L"MS Sans Serif";
  t.fontSize = 8;
  t.childStyle = true;
  t.caption = false;
  // Rectangles are x, y, width, height inside the 108 by 235 frame. The "Update" button starts at
  // 62 and is 42 wide, so it ends at 104, level with the full-width rows (2 + 102). The "0" texts
  // stand until KelvaneRefreshDataFeedback writes the counts. Labels share IDC_STATIC, as nothing
  // here addresses them by number.
  t.controls = {
      {IDC_OPEN_UI, K::CustomButton, L"Open UI", {2, 2, 102, 27}},
      {IDC_AUTO_OPEN_UI, K::CheckBox, L"Open UI when activated", {3, 31, 101, 10}},
      {IDC_STATIC, K::StaticText, L"Optional Reference Mesh", {2, 44, 102, 8}},
      {IDC_PICK_REFERENCE, K::CustomButton, L"Custom2", {2, 55, 102, 15}},
      {IDC_CACHE_REFERENCE, K::CheckBox, L"Cache Ref.", {2, 71, 56, 10}},
      {IDC_UPDATE, K::CustomButton, L"Update", {62, 71, 42, 11}},
      {IDC_STATIC, K::GroupBox, L"Data Feedback:", {2, 85, 102, 76}},
      {IDC_STATIC, K::StaticText, L"Channel Count:", {8, 99, 52, 8}},
      {IDC_CHANNEL_COUNT, K::StaticText, L"0", {66, 99, 30, 8}, SS_RIGHT},
      {IDC_STATIC, K::StaticText, L"Target Count:", {8, 111, 45, 8}},
      {IDC_TARGET_COUNT, K::StaticText, L"0", {66, 111, 30, 8}, SS_RIGHT},
      {IDC_STATIC, K::StaticText, L"Vertex Count:", {8, 123, 47, 8}},
      {IDC_VERTEX_COUNT, K::StaticText, L"0", {66, 123, 30, 8}, SS_RIGHT},
      {IDC_STATIC, K::StaticText, L"Caching Status:", {8, 135, 52, 8}},
      {IDC_CACHING_STATUS, K::StaticText, L"All Channels Caching", {11, 146, 86, 8}, SS_RIGHT},
      {IDC_ABOUT, K::CustomButton, L"About (website)", {2, 206, 102, 16}},
  };
  return t;
}

}  // namespace

const DialogTemplate& RolloutTemplate() {
  static const DialogTemplate t = Build();
  return t;
}
