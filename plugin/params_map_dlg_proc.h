#pragma once
// The rollout's own dialog procedure: the buttons that are not parameters, and the
// rollout's start. It returns FALSE for every message, so the parameter map still handles
// the check boxes.
#include "host/param_map.h"

class kelvane;

class kelvaneParamsMapDlgProc : public ParamMap2UserDlgProc {
 public:
  explicit kelvaneParamsMapDlgProc(kelvane& mod) : mod_(mod) {}
  INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  void DeleteThis() override { delete this; }

 private:
  void Initialise(TimeValue t, HWND hWnd);
  void Command(int control);

  kelvane& mod_;
};
