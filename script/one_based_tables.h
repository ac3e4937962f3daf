#pragma once
// Vertex-index tables cross the script interface 1-based and are stored 0-based.
#include <optional>

#include "host/tab.h"

// The table minus 1, entry by entry, or nothing when an entry is 0 or below (it names no
// vertex). The input is only read, so it may be the caller's by-reference array.
std::optional<Tab<int>> ZeroBasedFrom(const Tab<int>& oneBased);
// The stored table plus 1, entry by entry; an entry of INT_MAX (only a loaded scene can
// hold one) stays INT_MAX instead of overflowing.
Tab<int> OneBasedFrom(const Tab<int>& zeroBased);
