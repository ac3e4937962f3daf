// The channels of the vertex-limited pipeline in list order, each through the limited
// single-target or progressive path.
#include <vector>

#include "eval/limited_channel.h"
#include "eval/limited_stages.h"
#include "params/param_ids.h"

namespace {

// The channel's map values of the listed vertices, from the whole mesh's map.
ChannelMap ListedMapValues(const LimitedEvaluation& le, const ChannelSettings& s) {
  // The map is built over all fullCount vertices and thinned afterwards, since the gather picks
  // values by mesh vertex. With limit {7, 2}, entry 0 of the result is whole.values[7] and entry 1
  // is whole.values[2].
  ChannelMap whole = BuildMapValues(*le.ev.incoming, le.fullCount, s);
  if (!whole.valid) return whole;
  return {true, GatherListed(whole.values, le.limit)};
}

void RunLimitedChannel(LimitedEvaluation& le, int cn) {
  TriEvaluation& ev = le.ev;
  ev.trace(L"Processing Target: %d\n", cn);
  const kVaneLocalData& channel = *ev.mod.LDL[cn];
  ev.trace(L"LDL[n]->ProgTargs.Count(): %d\n", channel.ProgTargs.Count());
  const std::vector<vLocalMeshData*> enabled = EnabledTargets(ev, channel);
  ev.trace(L"numProgTargets: %d\n", static_cast<int>(enabled.size()));
  // The traces above appear even for a disabled channel; settings and map are read only past this
  // test.
  if (enabled.empty() || ChannelInt(ev, param::EnabledList, cn) == 0) return;

  const ChannelSettings s = ReadChannelSettings(ev, cn);
  const ChannelMap map = ListedMapValues(le, s);
  if (enabled.size() >= 2) {
    ev.trace(L"Interpolated\n");
    ApplyLimitedProgressiveChannel(le, cn, s, map, enabled);
    return;
  }
  ev.trace(L"not interpolated\n");
  for (size_t i = 0; i < enabled.size(); ++i) {
    TargetShape shape;
    // Any result but kApply skips this target alone. The shape is new for each target, so nothing
    // resolved for one reaches the next.
    if (ResolveLimitedTarget(le, cn, s, *enabled[i], static_cast<int>(i), shape) == SourceResult::kApply)
      ApplyLimitedSingleTarget(le, cn, s, map, *enabled[i], shape);
  }
}

}  // namespace

// The dominance is stored before the first channel runs because the single-target path reads it
// when it picks a stack table.
void LimitedChannelStage(LimitedEvaluation& le) {
  le.ev.morphUVDominance = le.ev.mod.pblock2->GetInt(param::MorphUVDominance);
  for (int cn = 0; cn < le.ev.mod.LDL.Count(); ++cn) RunLimitedChannel(le, cn);
}
