#pragma once
// Per-vertex tangents summed from per-face map gradients (faces in index order, corners
// 0, 1, 2, the first contribution of each accumulator scaled by 0.99), then normalised.
// Used by the map-gradient algorithms and by the index-gradient algorithm.
#include <vector>

#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/point3.h"
#include "host/tab.h"

// U and V tangents from the map coordinates of mapChannel. Both vectors are resized to
// vertexCount. Faces with a corner outside the usable vertices, without a map face, or
// whose map face points past the channel's vertices contribute nothing; a channel the
// mesh does not support leaves every tangent zero.
void MapGradientTangents(const Mesh& mesh, int vertexCount, int mapChannel, std::vector<Point3>& uTangents,
                         std::vector<Point3>& vTangents);

// The tangent obtained when every corner's map coordinate is (i, i, i), i its vertex
// index. U and V are then the same number, so the U and V gradients are equal and one
// tangent serves for both.
void IndexGradientTangents(const Mesh& mesh, int vertexCount, std::vector<Point3>& tangents);

// What the map-gradient frames are built from, per vertex.
struct MapFrameInputs {
  std::vector<Point3> normals;
  std::vector<Point3> uTangents;
  std::vector<Point3> vTangents;
};

// BeginFrames, the texture-vertex precondition (with its listener line), then the map
// tangents. False when the precondition fails: the tables are left identity.
bool GatherMapFrameInputs(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                          Tab<Matrix3>& vTable, MapFrameInputs& inputs);
