#pragma once
// Surface algorithm 5 (and every value outside 0-4): frames oriented by the mesh edge at
// each vertex that points most nearly along the up axis. The edge choice is made once and
// kept, so later meshes are oriented by the same edges.
#include "frames/surface_algorithm.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// When upEdges.vertex is empty the edges are chosen on this mesh (both tables sized to
// vertexCount); otherwise the stored choice is reused. A vertex whose stored pair is
// missing or names a vertex outside the mesh is treated as never chosen (pair (0, 0)).
// Both transform tables receive the same records.
void EdgeClosestToUp(const Mesh& mesh, int vertexCount, int upVector, int doWeightedNorms, UpEdgeTables upEdges,
                     Tab<Matrix3>& uTable, Tab<Matrix3>& vTable);
