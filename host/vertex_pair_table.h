#pragma once
// Looks items up by an unordered pair of vertices (an edge), without one allocation per
// vertex: every pair to be inserted is counted first, then buckets keyed by the smaller
// vertex are laid out in one table. Used to build edge lists from faces.
#include "host/tab.h"

class VertexPairTable {
 public:
  // Vertices 0..numVerts-1; pairs with a vertex outside that range are ignored throughout.
  explicit VertexPairTable(int numVerts);

  // Phase 1: announce each pair that Insert will later receive (duplicates included).
  void Count(int a, int b);
  // Ends phase 1 and lays out the buckets.
  void Reserve();
  // Phase 2: files item under the pair; false when the pair was not counted often enough.
  bool Insert(int a, int b, int item);
  // The first item filed under {a, b}, in insertion order, for which accept(item) holds;
  // -1 when none.
  template <typename Accept>
  int Find(int a, int b, Accept accept) const {
    if (!Valid(a, b)) return -1;
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    for (int k = start_[lo]; k < start_[lo] + fill_[lo]; ++k)
      if (other_[k] == hi && accept(item_[k])) return item_[k];
    return -1;
  }
  int Find(int a, int b) const {
    return Find(a, b, [](int) { return true; });
  }

 private:
  bool Valid(int a, int b) const { return a >= 0 && b >= 0 && a < numVerts_ && b < numVerts_; }
  int numVerts_;
  Tab<int> start_;  // numVerts + 1 bucket offsets; holds the counts during phase 1
  Tab<int> fill_;   // entries used per bucket
  Tab<int> other_;  // the larger vertex of each entry
  Tab<int> item_;
};
