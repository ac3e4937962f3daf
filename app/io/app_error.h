#pragma once
// The one error type of the command-line tool: a single line for the user and the exit
// code the process ends with. Thrown inside app/ only; host entry points never see it.
#include <stdexcept>
#include <string>

// Exit codes of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;        // bad input or an output that could not be written
inline constexpr int kExitUsage = 2;          // the command line itself is wrong
inline constexpr int kExitModifierError = 3;  // the bake wrote its outputs, but the modifier reported an error

class AppError : public std::runtime_error {
 public:
  explicit AppError(const std::string& message, int exitCode = kExitFailure) : std::runtime_error(message), exitCode_(exitCode) {}
  int ExitCode() const { return exitCode_; }

 private:
  int exitCode_;
};
