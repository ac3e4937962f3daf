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
  std::optional<std::filesystem::path> view;     // the preview page
  char viewUp = 'z';                             // the page's up axis: 'z' or 'y'
  std::optional<std::filesystem::path> display;  // the display file
  bool viewOnly = false;                         // "kelvane view": the page is the only output, the scene's are not written
  bool trace = false;
  bool quiet = false;
  int threads = 0;  // threads the evaluation may use; 0 = every core
};

int RunBakeCommand(const BakeCommand& command);

// "kelvane build-target": the target BuildTarget makes from a sculpt of the posed mesh at a
// frame, written as an OBJ with the node's topology.
struct BuildTargetCommand {
  std::filesystem::path scene, sculpt, output;
  std::optional<int> frame;  // none: "--frame auto", the frame of the scene's range the sculpt lies on
  bool force = false;        // build without checking the sculpt's faces and placement
  std::string node;          // the node the modifier sits on; may stay empty when there is one
  std::optional<std::filesystem::path> load;
  bool trace = false;
  bool quiet = false;
};
int RunBuildTargetCommand(const BuildTargetCommand& command);

// "kelvane extract-target": the cached shape of a target of a saved modifier, as an OBJ.
struct ExtractTargetCommand {
  std::filesystem::path scene, load, output;
  int channel = 1, target = 1;
  std::string node;
  bool quiet = false;
};
int RunExtractTargetCommand(const ExtractTargetCommand& command);
// "kelvane join PART... -o WHOLE": the PC2 parts of a split bake as one file.
struct JoinCommand {
  std::vector<std::filesystem::path> parts;
  std::filesystem::path output;
  bool quiet = false;
};
int RunJoinCommand(const JoinCommand& command);

// "kelvane params [NAME...]": id, internal name, type, default, meaning and valid values
// of every parameter, or of the named ones.
int RunParamsCommand(const std::vector<std::string>& names = {}, std::FILE* out = stdout);
// "kelvane functions": id, name, result and arguments of every published function.
int RunFunctionsCommand(std::FILE* out = stdout);
