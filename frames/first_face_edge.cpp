#include "frames/first_face_edge.h"

#include <algorithm>
#include <vector>

#include "frames/frame_math.h"

void FirstFaceEdge(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable,
                   Tab<Matrix3>& vTable) {
  std::vector<Point3> normals;
  BeginFrames(mesh, vertexCount, doWeightedNorms, uTable, vTable, normals);
  const size_t n = static_cast<size_t>(std::max(0, vertexCount));
  std::vector<Point3> first(n, Point3(0, 0, 0)), second(n, Point3(0, 0, 0));
  const int usable = UsableVertexCount(mesh, vertexCount);
  Point3 p[3];
  for (const Face& face : mesh.faces) {
    if (!FaceInRange(face, usable)) continue;
    FaceCorners(mesh, face, p);
    const FaceFrame ff = FaceEdgesAndNormal(p);
    for (int k = 0; k < 3; ++k) {
      const DWORD v = face.v[k];
      // A degenerate face leaves a tangent zero, so the next face reaching the vertex sets it.
      if (Length(first[v]) == 0.0f) first[v] = Normalize(ff.e1 ^ ff.normal);
      if (Length(second[v]) == 0.0f) second[v] = Normalize(ff.e2 ^ ff.normal);
    }
  }
  for (int i = 0; i < uTable.Count(); ++i) {
    StoreFrame(uTable, i, BuildTangentFrame(normals[i], first[i]));
    StoreFrame(vTable, i, BuildTangentFrame(normals[i], second[i]));
  }
}
