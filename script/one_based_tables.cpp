/*
 * Both directions fill a new table of the input's count, so an empty input gives an empty table;
 * one rejected entry discards the whole partly filled copy.
 */
#include "script/one_based_tables.h"

#include <climits>

std::optional<Tab<int>> ZeroBasedFrom(const Tab<int>& oneBased) {
  Tab<int> out;
  out.SetCount(oneBased.Count());
  for (int k = 0; k < oneBased.Count(); ++k) {
    if (oneBased[k] < 1) return std::nullopt;
    out[k] = oneBased[k] - 1;
  }
  return out;
}

Tab<int> OneBasedFrom(const Tab<int>& zeroBased) {
  Tab<int> out;
  out.SetCount(zeroBased.Count());
  for (int k = 0; k < zeroBased.Count(); ++k) out[k] = zeroBased[k] == INT_MAX ? INT_MAX : zeroBased[k] + 1;
  return out;
}
