/*
 * Builds two frames per vertex around its normal, one from each of two face edges, using for each
 * tangent the first face at the vertex that yields a nonzero one. Face geometry comes first
 * because the normals and the tangents both read it.
 */
#include "frames/first_face_edge.h"

#include <vector>

#include "frames/frame_math.h"
#include "frames/vertex_corners.h"
#include "host/parallel.h"

void FirstFaceEdge(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  const bool weighted = doWeightedNorms != 0;
  const VertexCorners& corners = CornersOf(mesh, vertexCount, UsableVertexCount(mesh, vertexCount));
  thread_local std::vector<FaceGeometry> facesScratch;
  // The lambda must use this reference: naming the thread_local inside it would reach each
  // worker's own vector.
  std::vector<FaceGeometry>& faces = facesScratch;
  thread_local std::vector<Point3> normalsScratch;
  std::vector<Point3>& normals = normalsScratch;
  ComputeFaceGeometry(mesh, corners.faceUsed, weighted, faces);
  VertexNormals(corners, faces, weighted, normals);
  SizeTable(uTable, vertexCount);
  SizeTable(vTable, vertexCount);
  ParallelForEach(0, uTable.Count(), [&](int v) {
    Point3 first(0, 0, 0), second(0, 0, 0);
    for (int c = corners.Begin(v); c < corners.End(v); ++c) {
      // Corners are numbered three to a face, so corner 7 belongs to face 2.
      const FaceFrame& ff = faces[static_cast<size_t>(corners.corners[static_cast<size_t>(c)] / 3)].frame;
      // A degenerate face leaves a tangent zero, so the next face reaching the vertex sets it.
      if (Length(first) == 0.0f) first = Normalize(ff.e1 ^ ff.normal);
      if (Length(second) == 0.0f) second = Normalize(ff.e2 ^ ff.normal);
    }
    const Point3& n = normals[static_cast<size_t>(v)];
    StoreFrame(uTable, v, BuildTangentFrame(n, first));
    StoreFrame(vTable, v, BuildTangentFrame(n, second));
  });
}
