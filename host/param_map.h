#pragma once
// Parameter maps: the automatic rollout of a parameter block. The map owns a dialog built
// from the description's template and keeps the controls named by the parameters
// (ParamDef::controlId) in step with the block: a check box shows an int or bool parameter
// (checked when non-zero) and writes it when clicked; a custom button shows the name of a
// node parameter. Controls show the values read when the map opened and when it is
// invalidated; writes to the block from elsewhere show after Invalidate.
//
// A user dialog procedure attached to the map sees every message first; when it returns
// FALSE the map does its own handling (writing a clicked check box into its parameter at
// the core interface's current time).
#include "host/dialog_window.h"
#include "host/interval.h"
#include "host/param_block.h"

class IParamMap2;

class ParamMap2UserDlgProc {
 public:
  virtual ~ParamMap2UserDlgProc() = default;
  // TRUE when the message was handled and the map should leave it alone.
  virtual INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  // The map is done with the procedure (it was replaced or the map closed).
  virtual void DeleteThis() = 0;
};

class IParamMap2 : public DialogProcedure {
 public:
  // Builds the dialog of desc's template from module; Dialog() is nullptr when the module
  // has no such template.
  IParamMap2(IParamBlock2* block, HINSTANCE module);
  ~IParamMap2() override;  // deletes the user procedure (DeleteThis), then the dialog
  IParamMap2(const IParamMap2&) = delete;
  IParamMap2& operator=(const IParamMap2&) = delete;

  HWND GetHWnd() const { return dialog_; }
  IParamBlock2* GetParamBlock() const { return block_; }
  const ParamBlockDesc2* GetDesc() const { return block_->GetDesc(); }
  // The rollout's title: the description's title entry in the module's string table.
  const std::wstring& Title() const { return title_; }

  // Attaches proc (owned until DeleteThis), dropping the previous one. A procedure attached
  // to an open dialog gets WM_INITDIALOG at once, as if the dialog had just opened.
  void SetUserDlgProc(ParamMap2UserDlgProc* proc);
  ParamMap2UserDlgProc* GetUserDlgProc() const { return user_; }

  // Shows the parameter's current value (all entries of a list) in its control at once.
  void Invalidate(ParamID id, int tabIndex = -1);
  // Shows every mapped parameter.
  void Invalidate();

  INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Show(const ParamDef& def);
  void Write(const ParamDef& def);

  IParamBlock2* block_;
  HWND dialog_ = nullptr;
  std::wstring title_;
  ParamMap2UserDlgProc* user_ = nullptr;
};
