// Stage 4: the channels in list order, each through the single-target or the progressive
// path.
#include <vector>

#include "eval/channel_settings.h"
#include "eval/map_values.h"
#include "eval/offset_application.h"
#include "eval/pipeline_stages.h"
#include "eval/progressive_channel.h"
#include "eval/target_sources.h"
#include "host/tri_object.h"
#include "params/param_ids.h"

namespace {

// The channel's map values of the view's vertices: a limited view reads the whole mesh's
// map at the listed vertices.
ChannelMap MapValuesOf(const TriEvaluation& ev, const ChannelSettings& s) {
  if (ev.poly) return BuildMapValues(*ev.poly, ev.N, s);
  if (!ev.view.Limited()) return BuildMapValues(*ev.incoming, ev.N, s);
  ChannelMap whole = BuildMapValues(*ev.incoming, ev.view.FullCount(), s);
  if (!whole.valid) return whole;
  return {true, ev.view.Gather(std::move(whole.values))};
}

StageResult RunChannel(TriEvaluation& ev, int cn) {
  ev.trace(L"Processing Target: %d\n", cn);
  const kVaneLocalData& channel = *ev.mod.LDL[cn];
  ev.trace(L"LDL[n]->ProgTargs.Count(): %d\n", channel.ProgTargs.Count());
  const std::vector<vLocalMeshData*> enabled = EnabledTargets(ev, channel);
  ev.trace(L"numProgTargets: %d\n", static_cast<int>(enabled.size()));
  if (enabled.empty() || ChannelInt(ev, param::EnabledList, cn) == 0) return StageResult::kContinue;
  StartAccumulating(ev);

  const ChannelSettings s = ReadChannelSettings(ev, cn);
  const ChannelMap map = MapValuesOf(ev, s);
  if (enabled.size() >= 2) {
    ev.trace(L"Interpolated\n");
    ApplyPendingOffsets(ev);
    ApplyProgressiveChannel(ev, cn, s, map, enabled);
    return StageResult::kContinue;
  }
  ev.trace(L"not interpolated\n");
  for (size_t i = 0; i < enabled.size(); ++i) {
    TargetShape shape;
    const SourceResult r = ResolveSingleTarget(ev, cn, s, *enabled[i], static_cast<int>(i), shape);
    // Nothing on a limited view ends the evaluation: a target that cannot be used is skipped.
    if (r == SourceResult::kAbort && !ev.view.Limited()) return StageResult::kAbort;
    if (r == SourceResult::kApply) ApplySingleTarget(ev, cn, s, map, *enabled[i], shape);
  }
  return StageResult::kContinue;
}

}  // namespace

StageResult ChannelStage(TriEvaluation& ev) {
  ev.morphUVDominance = ev.mod.pblock2->GetInt(param::MorphUVDominance);
  for (int cn = 0; cn < ev.mod.LDL.Count(); ++cn)
    if (RunChannel(ev, cn) == StageResult::kAbort) return StageResult::kAbort;
  ApplyPendingOffsets(ev);
  return StageResult::kContinue;
}
