/*
 * Marks the repeated entries of a vertex limit list once, at construction.
 */
#include "eval/vertex_view.h"

#include "frames/limit_positions.h"

VertexView::VertexView(const Tab<int32_t>& limit, int fullCount) : limited_(true), limit_(limit), fullCount_(fullCount) {
  const LimitPositions positions(limit_);
  repeats_.resize(static_cast<size_t>(limit_.Count()));
  // For limit {7, 3, 7} only entry 2 is flagged.
  for (int k = 0; k < limit_.Count(); ++k) repeats_[static_cast<size_t>(k)] = positions.First(limit_[k]) != k;
}
