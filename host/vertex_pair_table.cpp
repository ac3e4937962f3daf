/*
 * Groups items by the smaller vertex of their pair: counts taken first become bucket offsets, and
 * later insertions fill each bucket in call order.
 */
#include "host/vertex_pair_table.h"

VertexPairTable::VertexPairTable(int numVerts) : numVerts_(numVerts > 0 ? numVerts : 0) {
  start_.SetCount(numVerts_ + 1);
  fill_.SetCount(numVerts_);
}

void VertexPairTable::Count(int a, int b) {
  if (Valid(a, b)) ++start_[a < b ? a : b];
}

void VertexPairTable::Reserve() {
  int offset = 0;
  for (int v = 0; v < numVerts_; ++v) {
    const int count = start_[v];
    // Counts 2, 0, 3 become offsets 0, 2, 2, with the total 5 stored after them.
    start_[v] = offset;
    offset += count;
  }
  start_[numVerts_] = offset;
  other_.SetCount(offset);
  item_.SetCount(offset);
}

bool VertexPairTable::Insert(int a, int b, int item) {
  if (!Valid(a, b)) return false;
  const int lo = a < b ? a : b, hi = a < b ? b : a;
  if (start_[lo] + fill_[lo] >= start_[lo + 1]) return false;
  const int k = start_[lo] + fill_[lo]++;
  other_[k] = hi;
  item_[k] = item;
  return true;
}
