#include "frames/gradient_tangents.h"

#include <algorithm>

#include "frames/frame_math.h"

namespace {

void Normalise(std::vector<Point3>& vectors) {
  for (Point3& v : vectors) v = Normalize(v);
}

}  // namespace

void MapGradientTangents(const Mesh& mesh, int vertexCount, int mapChannel, std::vector<Point3>& uTangents,
                         std::vector<Point3>& vTangents) {
  const size_t n = static_cast<size_t>(std::max(0, vertexCount));
  uTangents.assign(n, Point3(0, 0, 0));
  vTangents.assign(n, Point3(0, 0, 0));
  const UVVert* tv = mesh.mapVerts(mapChannel);
  const TVFace* tf = mesh.mapFaces(mapChannel);
  if (!tv || !tf) return;
  const auto mapVertCount = static_cast<DWORD>(mesh.getNumMapVerts(mapChannel));
  const int faceCount = std::min(mesh.getNumFaces(), mesh.getNumMapFaces(mapChannel));
  const int usable = UsableVertexCount(mesh, vertexCount);
  Point3 p[3];
  for (int f = 0; f < faceCount; ++f) {
    const Face& face = mesh.faces[f];
    const TVFace& mf = tf[f];
    if (!FaceInRange(face, usable)) continue;
    if (mf.t[0] >= mapVertCount || mf.t[1] >= mapVertCount || mf.t[2] >= mapVertCount) continue;
    FaceCorners(mesh, face, p);
    Point3 uDir, vDir;
    TriangleMapGradients(p[0], p[1], p[2], tv[mf.t[0]], tv[mf.t[1]], tv[mf.t[2]], uDir, vDir);
    for (int k = 0; k < 3; ++k) {
      AccumulateTangent(uTangents[face.v[k]], uDir);
      AccumulateTangent(vTangents[face.v[k]], vDir);
    }
  }
  Normalise(uTangents);
  Normalise(vTangents);
}

void IndexGradientTangents(const Mesh& mesh, int vertexCount, std::vector<Point3>& tangents) {
  tangents.assign(static_cast<size_t>(std::max(0, vertexCount)), Point3(0, 0, 0));
  const int usable = UsableVertexCount(mesh, vertexCount);
  Point3 p[3];
  Point3 t[3];
  for (const Face& face : mesh.faces) {
    if (!FaceInRange(face, usable)) continue;
    FaceCorners(mesh, face, p);
    for (int k = 0; k < 3; ++k) {
      const auto i = static_cast<float>(face.v[k]);
      t[k] = {i, i, i};
    }
    Point3 uDir, vDir;
    TriangleMapGradients(p[0], p[1], p[2], t[0], t[1], t[2], uDir, vDir);
    for (int k = 0; k < 3; ++k) AccumulateTangent(tangents[face.v[k]], uDir);
  }
  Normalise(tangents);
}

bool GatherMapFrameInputs(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms,
                          Tab<Matrix3>& uTable, Tab<Matrix3>& vTable, MapFrameInputs& inputs) {
  BeginFrames(mesh, vertexCount, doWeightedNorms, uTable, vTable, inputs.normals);
  if (!MapCoordinatesSufficient(mesh)) return false;
  MapGradientTangents(mesh, vertexCount, mapChannel, inputs.uTangents, inputs.vTangents);
  return true;
}
