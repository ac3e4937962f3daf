#pragma once
// Script execution. Statements are recorded in order with their quiet flag and handed to
// an optional handler (the command-line tool shows them as messages); the host's script
// language itself is not interpreted here.
#include <functional>
#include <string>
#include <vector>

struct ExecutedStatement {
  std::wstring text;
  bool quiet = false;
  bool operator==(const ExecutedStatement&) const = default;
};

class ScriptEngine {
 public:
  const std::vector<ExecutedStatement>& Statements() const { return statements_; }
  void Clear() { statements_.clear(); }
  void SetHandler(std::function<void(const ExecutedStatement&)> handler) { handler_ = std::move(handler); }
  bool Execute(const wchar_t* text, bool quietErrors);

 private:
  std::vector<ExecutedStatement> statements_;
  std::function<void(const ExecutedStatement&)> handler_;
};

ScriptEngine& TheScriptEngine();

class FPValue;
// Runs a statement; quietErrors suppresses script errors. No result value is produced.
// Returns true when the statement was taken.
bool ExecuteHostScript(const wchar_t* s, bool quietErrors = false, FPValue* fpv = nullptr);
