/*
 * Counts fan triangles: a quad and a pentagon give 2 + 3 = 5.
 */
#include "app/io/poly_mesh_data.h"

int PolyMeshData::NumTriangles() const {
  int n = 0;
  for (int size : faceSizes) n += size - 2;
  return n;
}
