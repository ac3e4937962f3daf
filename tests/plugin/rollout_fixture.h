#pragma once
// A modifier made through its class descriptor on a 3 x 3 grid, with the command panel to
// open its rollout as the host does.
#include <gtest/gtest.h>

#include "host/command_panel.h"
#include "host/hold.h"
#include "host/listener.h"
#include "host/scene.h"
#include "host/script_engine.h"
#include "host/shell_open.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "plugin/library_exports.h"
#include "plugin/rollout_template.h"
#include "script/ikelvane_fp.h"
#include "support/mesh_fixtures.h"

class RolloutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheScriptEngine().Clear();
    the_listener->edit_stream->Clear();
    ClearShellRequests();
    theHold.Clear();
    GetCOREInterface()->SetTime(0);
    base = scene.CreateNode(L"base", fixtures::MakeTriObject(fixtures::Grid(3, 3)));
    mod = dynamic_cast<kelvane*>(LibClassDesc(0)->Create(FALSE));
    ASSERT_NE(mod, nullptr);
    scene.ApplyModifier(base, mod);
  }
  void TearDown() override {
    TheCommandPanel().Close();
    GetCOREInterface()->ClearPickMode();
  }

  void Open() { TheCommandPanel().Edit(mod); }
  HWND Rollup() const { return mod->rolloutWindow; }
  std::wstring Text(int control) const { return GetDlgItemText(Rollup(), control); }
  INode* Node(const wchar_t* name) { return scene.CreateNode(name, fixtures::MakeTriObject(fixtures::Grid(3, 3))); }
  void AddTarget(INode* node, int channel) {
    FPParams p{FPValue::Node(node), FPValue::Int(channel)};
    FPValue ignored;
    mod->GetInterface(KELVANE_FP_INTERFACE_ID)->Invoke(kvAddMorphTarget, 0, ignored, &p);
  }
  // Statements run since the last clear, with their quiet flags.
  static std::vector<ExecutedStatement> Statements() { return TheScriptEngine().Statements(); }

  Scene scene;
  INode* base = nullptr;
  kelvane* mod = nullptr;
};
