#pragma once
// Surface algorithm 0: frames from the U and V gradients of a map channel.
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// uTable from the U tangent, vTable from the V tangent, each frame built around the
// vertex normal (angle-weighted when doWeightedNorms is non-zero). With fewer texture
// vertices than vertices both tables stay identity and the listener says so; a map
// channel the mesh lacks leaves identity without a message (callers check it first).
void MapGradient(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                 Tab<Matrix3>& vTable);
