#pragma once
// A node's selection from its scene description, on the mesh built for it: the selection
// level, the selected vertices with the edges and faces they close, and the soft weights.
#include "app/scene/scene_description.h"
#include "host/mesh.h"
#include "host/mn_mesh.h"

void SelectTri(Mesh& mesh, const SelectionDescription& sel);
void SelectPoly(MNMesh& mm, const SelectionDescription& sel);
