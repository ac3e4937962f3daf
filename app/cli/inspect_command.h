#pragma once
// "kelvane inspect": builds the scene, opens the modifier's rollout as the host does when
// the modifier is selected, evaluates every node it sits on once, and reports what the
// rollout's Data Feedback box shows together with the channel and target list read through
// the published functions.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

struct InspectCommand {
  std::filesystem::path scene;
  std::optional<std::filesystem::path> load;  // a saved modifier instead of the scene's channels
  std::optional<int> frame;                   // default: the scene's start frame, else 0
  bool json = false;
};

int RunInspectCommand(const InspectCommand& command, std::FILE* out = stdout);
