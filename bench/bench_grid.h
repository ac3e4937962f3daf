#pragma once
// The generated grid the benchmarks evaluate: side x side vertices in the xy plane with a
// gentle wave in z, quads split into two triangles with hidden diagonals.
#include <cmath>

#include "host/mesh.h"

inline Mesh BenchGrid(int side) {
  Mesh m;
  m.setNumVerts(side * side);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
      m.verts[j * side + i] = {static_cast<float>(i), static_cast<float>(j), 0.1f * std::sin(0.3f * i) * std::cos(0.2f * j)};
  m.setNumFaces(2 * (side - 1) * (side - 1));
  int f = 0;
  for (int j = 0; j + 1 < side; ++j)
    for (int i = 0; i + 1 < side; ++i) {
      const DWORD a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
      m.faces[f].setVerts(a, b, c);
      m.faces[f++].setEdgeVisFlags(true, true, false);
      m.faces[f].setVerts(a, c, d);
      m.faces[f++].setEdgeVisFlags(false, true, true);
    }
  return m;
}
