#pragma once
// The tool's commands, separated from argument parsing so tests can run them in-process.
// Each returns the process exit code and reports errors as one line on stderr.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct BakeCommand {
  std::filesystem::path scene;
  std::optional<int> start, end;
  std::optional<std::filesystem::path> pc2, obj, save, load;
  std::optional<std::filesystem::path> view;  // the preview page
  std::optional<std::filesystem::path> display;  // the display file
  bool viewOnly = false;  // "kelvane view": the page is the only output, the scene's are not written
  bool trace = false;
  bool quiet = false;
  int threads = 0;  // threads the evaluation may use; 0 = every core
};

int RunBakeCommand(const BakeCommand& command);
// "kelvane params [NAME...]": id, internal name, type, default, meaning and valid values
// of every parameter, or of the named ones.
int RunParamsCommand(const std::vector<std::string>& names = {}, std::FILE* out = stdout);
// "kelvane functions": id, name, result and arguments of every published function.
int RunFunctionsCommand(std::FILE* out = stdout);

// The listing texts themselves.
std::string ParamsListing(const std::vector<std::string>& names = {});
std::string FunctionsListing();
