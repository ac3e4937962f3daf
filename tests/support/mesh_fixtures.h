#pragma once
// Small meshes built in code for the tests.
#include "host/mesh.h"
#include "host/tri_object.h"

namespace fixtures {

// The unit square (0,0,0) (1,0,0) (1,1,0) (0,1,0), faces (0,1,2) (0,2,3), map channel 1
// equal to x and y.
Mesh FlatSquare();
// A grid of nx by ny vertices in the xy plane with spacing 1, quads split into two
// triangles with hidden diagonals, map channel 1 = (x / (nx-1), y / (ny-1), 0).
Mesh Grid(int nx, int ny);
// An open cylinder around the z axis: rings of `around` vertices, `rings` rings from z = 0
// to z = height, radius r; map channel 1 = (i / around, j / (rings-1), 0).
Mesh Cylinder(int around, int rings, float radius, float height);
// The mesh with every vertex moved by dz along z.
Mesh Raised(const Mesh& base, float dz);
// A TriObject holding a copy of the mesh.
TriObject* MakeTriObject(const Mesh& mesh);

}  // namespace fixtures
