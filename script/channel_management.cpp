// Adding, replacing, deleting and swapping channels and targets. Every change of a list is
// followed by RecountTargetReferences, and target nodes are (re)registered as host
// references at their reference index, so GetReference and the nodes' dependents agree.
#include <algorithm>

#include "host/node.h"
#include "script/channel_creation.h"
#include "script/kelvane_fp.h"
#include "script/mesh_enum_proc.h"

kVaneLocalData* ChannelForAdding(kelvane& mod, int whichChannel, bool* created) {
  if (created) *created = false;
  if (whichChannel < 1 || whichChannel > mod.LDL.Count() + 1) return nullptr;
  if (whichChannel == mod.LDL.Count() + 1) {
    mod.LDL.Append(std::make_unique<kVaneLocalData>());
    if (created) *created = true;
  }
  return mod.LDL[whichChannel - 1];
}

vLocalMeshData* AppendTarget(kelvane& mod, kVaneLocalData& channel) {
  vLocalMeshData* target = channel.ProgTargs.Append(std::make_unique<vLocalMeshData>());
  channel.progTargetCount = channel.ProgTargs.Count();
  mod.RecountTargetReferences();
  return target;
}

void ReleaseTargetReference(kelvane& mod, int channel, int position) {
  // Clears targetNode through SetReference and unregisters the modifier from the node
  // unless another target still holds it; otherwise a removed target would leave the
  // modifier listed as a dependent of a node it no longer references.
  mod.ReplaceReference(mod.TargetReferenceIndex(channel, position), nullptr);
}

namespace {
// True when node's pipeline already depends on the modifier (the modifier is on its stack,
// or on the stack of a node one of its own targets evaluates). Such a node as a target
// would make evaluating it evaluate itself without end.
bool WouldFormCycle(kelvane& mod, INode* node) {
  MeshEnumProc dependents;
  mod.DoEnumDependents(&dependents);
  return std::find(dependents.Nodes.begin(), dependents.Nodes.end(), node) != dependents.Nodes.end();
}
}  // namespace

void KelvaneFP::AddMorphTarget(INode* target, int whichChannel) {
  const Tracer trace = Trace();
  trace(L"AddMorphTarget\n");
  trace(L"GetChannelCount(): %d\n", mod_.LDL.Count());
  if (!target || WouldFormCycle(mod_, target)) return;
  kVaneLocalData* channel = ChannelForAdding(mod_, whichChannel, nullptr);
  if (!channel) return;
  vLocalMeshData* record = AppendTarget(mod_, *channel);
  record->targetName = target->GetName();
  // The new record starts without a node, so ReplaceReference sees a change and registers
  // the modifier with the node.
  mod_.ReplaceReference(mod_.TargetReferenceIndex(whichChannel - 1, channel->ProgTargs.Count() - 1), target);
}

void KelvaneFP::ReplaceMorphTarget(INode* target, int whichChannel, int whichTarget) {
  if (!target || WouldFormCycle(mod_, target)) return;
  bool created = false;
  kVaneLocalData* channel = ChannelForAdding(mod_, whichChannel, &created);
  if (!channel) return;
  if (created) mod_.RecountTargetReferences();
  if (whichTarget < 1 || whichTarget > channel->ProgTargs.Count()) return;
  mod_.ReplaceReference(mod_.TargetReferenceIndex(whichChannel - 1, whichTarget - 1), target);
  vLocalMeshData* record = channel->ProgTargs[whichTarget - 1];
  record->targetName = target->GetName();
  record->recacheRequested = 1;
  mod_.RefreshDataFeedback();
}

void KelvaneFP::DeleteChannel(int whichChannel) {
  Trace()(L"DeleteChannel: %d\n", whichChannel);
  kVaneLocalData* channel = mod_.ChannelAt(whichChannel);
  if (!channel) return;
  for (int k = 0; k < channel->ProgTargs.Count(); ++k) ReleaseTargetReference(mod_, whichChannel - 1, k);
  mod_.LDL.Delete(whichChannel - 1);
  mod_.targetRefCounts.Delete(whichChannel - 1, 1);
  mod_.RecountTargetReferences();
}

void KelvaneFP::DeleteTarget(int whichChannel, int whichtarget) {
  Trace()(L"DeleteTarget: %d %d\n", whichChannel, whichtarget);
  if (!mod_.TargetAt(whichChannel, whichtarget)) return;
  ReleaseTargetReference(mod_, whichChannel - 1, whichtarget - 1);
  mod_.LDL[whichChannel - 1]->ProgTargs.Delete(whichtarget - 1);
  if (whichChannel - 1 < mod_.targetRefCounts.Count()) --mod_.targetRefCounts[whichChannel - 1];
  mod_.RecountTargetReferences();
}

void KelvaneFP::SwapChannels(int fromChannel, int toChannel) {
  Trace()(L"SwapChannels: %d %d\n", fromChannel, toChannel);
  if (!mod_.ChannelAt(fromChannel) || !mod_.ChannelAt(toChannel)) return;
  // Nodes move with their records; references are computed from the lists, so the set of
  // nodes the modifier depends on is unchanged.
  mod_.LDL.Swap(fromChannel - 1, toChannel - 1);
  mod_.RecountTargetReferences();
}

void KelvaneFP::SwapTargets(int whichChannel, int fromTarget, int toTarget) {
  Trace()(L"SwapTargets: %d %d %d\n", whichChannel, fromTarget, toTarget);
  if (!mod_.TargetAt(whichChannel, fromTarget) || !mod_.TargetAt(whichChannel, toTarget)) return;
  mod_.LDL[whichChannel - 1]->ProgTargs.Swap(fromTarget - 1, toTarget - 1);
}

void KelvaneFP::RecacheAllTargets() {
  for (const auto& channel : mod_.LDL)
    for (const auto& target : channel->ProgTargs) target->recacheRequested = 1;
}
