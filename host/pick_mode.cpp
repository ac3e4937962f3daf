/*
 * Runs the host's single pick mode: entering it, leaving it and feeding it clicks, with the node
 * under the cursor set only while HitTest runs.
 */
#include "host/pick_mode.h"

#include "host/scene.h"

void Interface::SetPickMode(PickModeCallback* mode) {
  ClearPickMode();
  pickMode_ = mode;
  if (mode) mode->EnterMode(this);
}

void Interface::ClearPickMode() {
  // Detached before ExitMode runs, so an ExitMode that calls ClearPickMode again finds no mode and
  // stops.
  PickModeCallback* mode = pickMode_;
  pickMode_ = nullptr;
  if (mode) mode->ExitMode(this);
}

INode* Interface::PickNode(HWND, IPoint2, PickNodeCallback* filter) {
  if (!underCursor_) return nullptr;
  return !filter || filter->Filter(underCursor_) ? underCursor_ : nullptr;
}

bool Interface::ClickInViewport(INode* node) {
  PickModeCallback* mode = pickMode_;
  if (!mode) return false;
  ViewExp vpt;
  underCursor_ = node;
  const bool hit = mode->HitTest(this, nullptr, &vpt, IPoint2{}, 0);
  underCursor_ = nullptr;
  if (!hit) return false;
  // Pick may itself switch modes, so only the mode that was asked gets cleared.
  if (mode->Pick(this, &vpt) && pickMode_ == mode) ClearPickMode();
  return true;
}

void Interface::RightClickInViewport() {
  PickModeCallback* mode = pickMode_;
  ViewExp vpt;
  if (mode && mode->RightClick(this, &vpt) && pickMode_ == mode) ClearPickMode();
}
