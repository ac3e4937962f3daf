/*
 * Records each statement in one process-wide engine before passing it to the handler, if set; only
 * null text is refused.
 */
#include "host/script_engine.h"

bool ScriptEngine::Execute(const wchar_t* text, bool quietErrors) {
  if (!text) return false;
  statements_.push_back({text, quietErrors});
  if (handler_) handler_(statements_.back());
  return true;
}

ScriptEngine& TheScriptEngine() {
  static ScriptEngine engine;
  return engine;
}

bool ExecuteHostScript(const wchar_t* s, bool quietErrors, FPValue*) { return TheScriptEngine().Execute(s, quietErrors); }
