#pragma once
// Surface algorithm 2: the map-gradient construction with every corner's map coordinate
// replaced by its vertex index, so it needs no map channel.
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"

// The two tables come out identical: U and V are the same number at every corner.
void IndexGradient(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable);
