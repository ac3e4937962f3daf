#pragma once
// Per-vertex selection weights of a mesh: 1.0 for a vertex in the given selection, its
// soft-selection value (vertex data channel 0) otherwise when the mesh has one, else 0.0.
#include "host/bit_array.h"
#include "host/mesh.h"
#include "host/tab.h"

Tab<float> SelectionWeights(const Mesh& mesh, const BitArray& selected);
