/*
 * Finds the list parameters by their isTab flag, so a list added to the description is resized
 * too, and fills a new channel's entries through the assigner.
 */
#include "app/scene/channel_lists.h"

void SizeChannelLists(IParamBlock2& block, int channels) {
  for (const ParamDef& d : block.GetDesc()->params)
    if (d.isTab) block.SetCount(d.id, channels);
}

void StartChannelEntries(ParamAssigner& params, const NewChannelEntries& channel, const std::string& where) {
  params.SetEntry("EnabledList", channel.position, 1, where);
  params.SetEntry("WeightList", channel.position, 1.0, where);
  params.SetEntry("NumSubtargets", channel.position, channel.targets, where);
  if (!channel.name.empty()) params.SetEntry("TargetNames", channel.position, channel.name, where);
  // Without a node target no assignment is recorded, and the entry stays as it is.
  if (!channel.firstNode.empty()) params.SetEntry("TargetList", channel.position, channel.firstNode, where);
}
