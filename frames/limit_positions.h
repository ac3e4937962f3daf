#pragma once
// Where each vertex first occurs in a vertex limit array: the lookup behind the limited
// frame builder's corner search and the limited pipeline's repeated entries.
#include <cstdint>
#include <utility>
#include <vector>

#include "host/tab.h"

class LimitPositions {
 public:
  explicit LimitPositions(const Tab<int32_t>& limit);
  // The first position of vertex v in the array, or -1 when v is not listed.
  int First(int32_t v) const;

 private:
  std::vector<std::pair<int32_t, int>> sorted_;  // (vertex, first position), by vertex
};
