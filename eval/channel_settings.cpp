/*
 * Collects what the evaluation needs to know about one channel: its settings at the evaluation's
 * time, and the targets that take part. ReadChannelSettings goes through ChannelInt and
 * ChannelFloat for the parameter block, while EnabledTargets works on the channel's own target
 * list. Both write to the evaluation's trace as they go.
 */
#include "eval/channel_settings.h"

#include "params/param_ids.h"

int ChannelInt(const TriEvaluation& ev, ParamID id, int cn, int def) {
  Interval scratch = FOREVER;
  // GetValue receives def as its output variable, so the default comes back if nothing is written.
  // The validity interval in scratch is dropped, so callers learn nothing here about how long the
  // value holds.
  ev.mod.pblock2->GetValue(id, ev.t, def, scratch, cn);
  return def;
}

float ChannelFloat(const TriEvaluation& ev, ParamID id, int cn, float def) {
  Interval scratch = FOREVER;
  ev.mod.pblock2->GetValue(id, ev.t, def, scratch, cn);
  return def;
}

ChannelSettings ReadChannelSettings(const TriEvaluation& ev, int cn) {
  using namespace param;
  ChannelSettings s;
  s.enabled = ChannelInt(ev, EnabledList, cn);
  s.usePreviousDeformation = ChannelInt(ev, UsePreviousDeformation, cn);
  s.weight = ChannelFloat(ev, WeightList, cn);
  s.morphType = ChannelInt(ev, MorphType, cn);
  s.uvDominance = ChannelInt(ev, UVDominance, cn);
  s.useTargetSelection = ChannelInt(ev, UseTargetSelection, cn);
  s.useReferenceSelection = ChannelInt(ev, UseReferenceSelection, cn);
  // Read at index 0 whatever cn is: this switch is shared by all channels.
  s.reCacheSelection = ChannelInt(ev, ReCacheSelectionEnable, 0);
  s.useMap = ChannelInt(ev, UseMap, cn);
  s.clampMap = ChannelInt(ev, ClampMap, cn);
  s.whichMap = ChannelInt(ev, WhichMap, cn);
  s.whichChannel = ChannelInt(ev, WhichChannel, cn);
  s.mapChannel = ChannelInt(ev, MapChannel, cn);
  s.useStackSelection = ChannelInt(ev, UseStackSelection, cn);
  s.morphMode = ChannelInt(ev, MorphMode, cn);
  s.useInterpolation = ChannelInt(ev, UseInterpolation, cn);
  s.interpolationType = ChannelInt(ev, InterpolationType, cn);
  s.maskTargetToBase = ChannelInt(ev, MaskTargetToBase, cn);
  // This one comes from the channel's local data, not the parameter block, so cn must be a valid
  // index into LDL.
  s.maskThroughProg = ev.mod.LDL[cn]->MaskThroughProgSwitch();
  ev.trace(L"useMap for channel: %d for %d\n", s.useMap, cn);
  ev.trace(L"clampMap for channel: %d for %d\n", s.clampMap, cn);
  ev.trace(L"doProgressiveInterp: %d\n", s.useInterpolation);
  ev.trace(L"interpType: %d\n", s.interpolationType);
  return s;
}

std::vector<vLocalMeshData*> EnabledTargets(const TriEvaluation& ev, const kVaneLocalData& channel) {
  std::vector<vLocalMeshData*> enabled;
  for (int k = 0; k < channel.ProgTargs.Count(); ++k) {
    vLocalMeshData* target = channel.ProgTargs[k];
    ev.trace(L"LDL[n]->ProgTargs[nnn]->referenceCache.Count(): %d\n", target->referenceCache.Count());
    // The pointers are borrowed from the channel and keep its order, but not its indices: with
    // flags 1, 0, 1 the result holds targets 0 and 2 at positions 0 and 1.
    if (target->isEnabled == 1) enabled.push_back(target);
  }
  return enabled;
}
