#pragma once
// The pick mode of the reference-node button: picks the node whose shape is the optional
// reference mesh (ReferenceObject).
#include <cstdint>

#include "host/pick_mode.h"

class kelvane;

class PickControlNode : public PickModeCallback, public PickNodeCallback {
 public:
  kelvane* mod = nullptr;
  int32_t pickState = 0;

  BOOL HitTest(IObjParam* ip, HWND hWnd, ViewExp* vpt, IPoint2 m, int flags) override;
  // Sets ReferenceObject under an undo record labelled "DeformedTarget", names the node on
  // the pick button and refreshes the caches and counters. No hit: stays in the mode.
  BOOL Pick(IObjParam* ip, ViewExp* vpt) override;
  BOOL RightClick(IObjParam*, ViewExp*) override { return TRUE; }
  void EnterMode(IObjParam* ip) override;  // checks the pick button
  void ExitMode(IObjParam* ip) override;   // unchecks it
  PickNodeCallback* GetFilter() override { return this; }
  BOOL AllowMultiSelect() override { return FALSE; }
  // Accepts only nodes that do not depend on the modifier (a node carrying it would
  // deform its own reference).
  BOOL Filter(INode* node) override;
};
