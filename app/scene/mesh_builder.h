#pragma once
// Host meshes from PolyMeshData. Polygons become triangle fans around their first corner;
// the fan's inner edges are hidden, so the host still sees the polygon outlines. UVs go to
// map channel 1 with map faces that follow the geometric faces corner for corner.
#include "app/io/poly_mesh_data.h"
#include "host/mesh.h"

Mesh BuildTriMesh(const PolyMeshData& data);
// The same mesh from data it may empty: its positions become the mesh's vertices.
Mesh BuildTriMesh(PolyMeshData&& data);

class MNMesh;
// The polygons as they are, edges filled in; UVs in map 1 with one map face per polygon.
void BuildPolyMesh(const PolyMeshData& data, MNMesh& out);
