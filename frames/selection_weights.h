#pragma once
// Per-vertex selection weights of a mesh: 1.0 for a vertex in the given selection, its
// soft-selection value (vertex data channel 0) otherwise when the mesh has one, else 0.0.
#include <optional>

#include "host/bit_array.h"
#include "host/mesh.h"
#include "host/shared_tab.h"
#include "host/tab.h"
#include "model/kelvane.h"

Tab<float> SelectionWeights(const Mesh& mesh, const BitArray& selected);

// The weight every vertex has when no vertex is soft-selected and none or all of them are
// selected; none when the weights may differ.
std::optional<float> UniformSelectionWeight(const Mesh& mesh, const BitArray& selected);

// The weights a record keeps, count entries: gather(SelectionWeights) (the whole table, or a
// view's entries of it), or, for a mesh whose vertices all weigh alike, the modifier's
// shared table of that weight, so the unselected targets of a scene hold one storage.
template <typename Gather>
SharedTab<float> RecordSelectionWeights(kelvane& mod, const Mesh& mesh, const BitArray& selected, int count, Gather gather) {
  if (const std::optional<float> weight = UniformSelectionWeight(mesh, selected)) return mod.UniformWeights(count, *weight);
  return gather(SelectionWeights(mesh, selected));
}
