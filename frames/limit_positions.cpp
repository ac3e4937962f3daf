#include "frames/limit_positions.h"

#include <algorithm>

LimitPositions::LimitPositions(const Tab<int32_t>& limit) {
  sorted_.reserve(static_cast<size_t>(limit.Count()));
  for (int k = 0; k < limit.Count(); ++k) sorted_.emplace_back(limit[k], k);
  // Pairs sort by vertex, then by position: the first pair of a vertex holds its first position.
  std::sort(sorted_.begin(), sorted_.end());
}

int LimitPositions::First(int32_t v) const {
  const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(v, 0));
  return it != sorted_.end() && it->first == v ? it->second : -1;
}
