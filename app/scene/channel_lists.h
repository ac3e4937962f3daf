#pragma once
// The script side's bookkeeping of the channel list in the parameter block: every list
// parameter holds one entry per channel, and a new channel is enabled with weight 1 and
// its lists name it, count its targets and hold its first target node.
#include <string>

#include "app/scene/param_assigner.h"

// Gives every list parameter `channels` entries, keeping the entries it already holds.
void SizeChannelLists(IParamBlock2& block, int channels);

struct NewChannelEntries {
  int position = 0;  // 0-based channel position
  std::string name;  // "" leaves TargetNames alone
  int targets = 0;
  std::string firstNode;  // the first node target, or "" when the channel has none
};
// Records the assignments in `params`, like every other parameter the tool sets.
void StartChannelEntries(ParamAssigner& params, const NewChannelEntries& channel, const std::string& where);
