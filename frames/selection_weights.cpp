/*
 * Expands a selection and any soft-selection values into one weight per vertex, or finds from a
 * bit count alone that one weight fits them all.
 */
#include "frames/selection_weights.h"

Tab<float> SelectionWeights(const Mesh& mesh, const BitArray& selected) {
  const int n = mesh.getNumVerts();
  const float* soft = mesh.vertexFloat(VDATA_SELECT);
  Tab<float> weights;
  weights.SetCount(n);
  for (int k = 0; k < n; ++k) weights[k] = selected[k] ? 1.0f : (soft ? soft[k] : 0.0f);
  return weights;
}

std::optional<float> UniformSelectionWeight(const Mesh& mesh, const BitArray& selected) {
  const int n = mesh.getNumVerts();
  // Bits beyond the vertices would count below without weighing anything.
  if (mesh.vertexFloat(VDATA_SELECT) || selected.GetSize() > n) return std::nullopt;
  const int set = selected.NumberSet();
  // Tested before the full count, so a mesh without vertices, where both match, yields 0.
  if (set == 0) return 0.0f;
  if (set == n) return 1.0f;
  // With 3 of 8 selected, weights mix 0 and 1.
  return std::nullopt;
}
