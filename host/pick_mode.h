#pragma once
// Pick modes: a callback that takes over the viewports until it is done. The host enters
// it with Interface::SetPickMode and asks it, for every click, whether there is a hit under
// the cursor and then to pick; a right click or a pick that returns TRUE leaves the mode.
// This host has no viewport to point into: the caller names the node under the cursor
// (Interface::ClickInViewport), and Interface::PickNode answers with that node when the
// mode's filter accepts it.
#include <vector>

#include "host/dialog_window.h"
#include "host/view_exp.h"

class INode;
class Interface;
using IObjParam = Interface;

struct IPoint2 {
  int x = 0, y = 0;
};

class PickNodeCallback {
 public:
  virtual ~PickNodeCallback() = default;
  // TRUE when the node may be picked.
  virtual BOOL Filter(INode* node) = 0;
};

class PickModeCallback {
 public:
  virtual ~PickModeCallback() = default;
  // TRUE when something pickable is under the cursor; logs it in vpt.
  virtual BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp* vpt, IPoint2 m, int flags) = 0;
  // Picks what HitTest logged; TRUE leaves the mode.
  virtual BOOL Pick(IObjParam* ip, ViewExp* vpt) = 0;
  // TRUE leaves the mode.
  virtual BOOL RightClick(IObjParam*, ViewExp*) { return TRUE; }
  virtual void EnterMode(IObjParam*) {}
  virtual void ExitMode(IObjParam*) {}
  // Cursors: nullptr is the default cursor.
  virtual const void* GetDefCursor(IObjParam*) { return nullptr; }
  virtual const void* GetHitCursor(IObjParam*) { return nullptr; }
  virtual PickNodeCallback* GetFilter() { return nullptr; }
  virtual BOOL AllowMultiSelect() { return FALSE; }
};
