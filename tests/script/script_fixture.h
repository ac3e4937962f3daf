/*
 * Gives each test a fresh scene with the modifier applied to a base mesh, and sends calls through
 * Invoke as a script would. SetUp must finish before Call is used, because it fetches the
 * interface pointer. Messages collect in the global listener and script engine, where tests read
 * them back.
 */
#pragma once
// A modifier on a small scene, driven through the published interface's dispatcher.
#include <gtest/gtest.h>

#include <string>

#include "host/function_publishing.h"
#include "host/listener.h"
#include "host/scene.h"
#include "host/script_engine.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "script/ikelvane_fp.h"
#include "support/mesh_fixtures.h"

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener and the script engine outlive a single test, so output of an earlier one is
    // dropped here.
    the_listener->edit_stream->Clear();
    TheScriptEngine().Clear();
    base = scene.CreateNode(L"base", fixtures::MakeTriObject(fixtures::Grid(3, 3)));
    mod = new kelvane();
    scene.ApplyModifier(base, mod);
    fp = mod->GetInterface(KELVANE_FP_INTERFACE_ID);
    ASSERT_NE(fp, nullptr);
  }

  // Calls function id through the dispatcher and expects it to exist.
  FPValue Call(FunctionID id, FPParams p = {}) {
    FPValue result;
    // EXPECT is used because ASSERT cannot appear in a function that returns a value; after a
    // failure the result is still returned.
    EXPECT_EQ(fp->Invoke(id, 0, result, &p), FPS_OK) << "function " << id;
    return result;
  }
  INode* Target(const wchar_t* name) { return scene.CreateNode(name, fixtures::MakeTriObject(fixtures::Grid(3, 3))); }
  INode* AddTarget(const wchar_t* name, int channel) {
    INode* node = Target(name);
    Call(kvAddMorphTarget, {FPValue::Node(node), FPValue::Int(channel)});
    return node;
  }
  void SetDebug(int on) { mod->pblock2->SetValue(param::DebugOn, 0, on); }
  const std::vector<std::wstring>& Trace() const { return the_listener->edit_stream->Entries(); }
  void ClearTrace() { the_listener->edit_stream->Clear(); }

  static FPValue I(int v) { return FPValue::Int(v); }
  static FPValue F(float v) { return FPValue::Float(v); }
  static FPValue S(const wchar_t* v) { return FPValue::String(v); }
  static FPValue N(INode* v) { return FPValue::Node(v); }
  // Passes the caller's table by pointer, so the table must live through the call.
  static FPValue A(Tab<int>* v) { return FPValue::IntTabByRef(v); }

  Scene scene;
  INode* base = nullptr;
  kelvane* mod = nullptr;
  FPMixinInterface* fp = nullptr;
};

// Every field the published functions can change, as one comparable text.
std::wstring Snapshot(const kelvane& mod);
