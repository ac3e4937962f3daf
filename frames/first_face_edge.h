#pragma once
// Surface algorithm 1: frames oriented by the edges of the first face that reaches each
// vertex; no map coordinates.
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// Per vertex, T1 = normalise(ê1 x nf) and T2 = normalise(ê2 x nf) of the first face (in
// index order) that reaches it while that tangent is still zero. uTable from T1, vTable
// from T2, each around the vertex normal.
void FirstFaceEdge(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable);
