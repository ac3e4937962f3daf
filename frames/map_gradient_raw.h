#pragma once
// Surface algorithm 3: the map-gradient tangents and the normal used as frame rows as
// they are, without building an orthonormal frame.
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// Per vertex F = rows (U, V, normal, 0). uTable gets the inverse of F after the host's
// Orthogonalize, vTable the inverse of F unchanged. Preconditions and messages as
// MapGradient.
void MapGradientRaw(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                    Tab<Matrix3>& vTable);
