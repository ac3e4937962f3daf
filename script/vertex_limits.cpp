// The vertex list of the vertex-limited evaluation: stored 0-based, 1-based at the interface.
#include "script/kelvane_fp.h"
#include "script/one_based_tables.h"

void KelvaneFP::SetLimitToStackSelection() { mod_.limitToStackSelectionRequested = 1; }

void KelvaneFP::SetLimitToArray(Tab<int>& VertIndexLimitArray) {
  if (std::optional<Tab<int>> table = ZeroBasedFrom(VertIndexLimitArray)) mod_.vertLimitArray = std::move(*table);
}

void KelvaneFP::GetLimitArray(Tab<int>& ArrayByReference) { ArrayByReference = OneBasedFrom(mod_.vertLimitArray); }
