// The table of vertex-index equivalences of a target and its switch. The table is stored
// 0-based and crosses the interface 1-based.
#include "script/kelvane_fp.h"
#include "script/one_based_tables.h"

void KelvaneFP::SetTargetIndexEquivalences(int whichChannel, int whichtarget, Tab<int>& VertArray) {
  vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  if (!target) return;
  std::optional<Tab<int>> table = ZeroBasedFrom(VertArray);
  if (!table) return;
  target->targetIndexEquivalenceCount = table->Count();
  target->targetIndexEquivalences = std::move(*table);
}

void KelvaneFP::GetTargetIndexEquivalences(int whichChannel, int whichtarget, Tab<int>& ArrayByReference) {
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  if (!target) return;
  ArrayByReference = OneBasedFrom(target->targetIndexEquivalences);
}

void KelvaneFP::SetUseTargetIndexEquivalences(int whichChannel, int whichtarget, int value) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->useTargetIndexEquivalences = value;
}

int KelvaneFP::GetUseTargetIndexEquivalences(int whichChannel, int whichtarget) {
  Trace()(L"GetUseTargetIndexEquivalences: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->useTargetIndexEquivalences : -1;
}

void KelvaneFP::CalculateTargetIndexEquivalences(INode*, Tab<int>& ArrayByReference) {
  // An entry point only: the match node is not read and no state changes.
  Trace()(L"CalculateTargetIndexEquivalences\n");
  Tracer::Always(L"CalcTargetEquivalences\n");
  ArrayByReference = Tab<int>{43};
}
