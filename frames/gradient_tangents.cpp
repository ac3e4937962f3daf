/*
 * Derives vertex tangents in two parallel passes: each face first writes its own gradients, then
 * each vertex sums those of its faces. No accumulator is shared between threads, and the sum
 * follows face order however the work is split. The gradients come from a map channel or from the
 * vertex indices themselves; GatherMapFrameInputs joins the map version with the vertex normals.
 */
#include "frames/gradient_tangents.h"

#include <algorithm>

#include "frames/frame_math.h"
#include "frames/surface_algorithm.h"
#include "frames/vertex_corners.h"
#include "host/parallel.h"

namespace {

// One face's gradients; `valid` is false for a face that contributes nothing.
struct FaceGradients {
  Point3 uDir, vDir;
  bool valid = false;
};

// Each vertex adds the gradients of its faces in face order, then normalises.
void GatherTangents(const VertexCorners& corners, const std::vector<FaceGradients>& faces, std::vector<Point3>* uTangents,
                    std::vector<Point3>* vTangents) {
  ParallelForEach(0, corners.vertexCount, [&](int v) {
    Point3 u(0, 0, 0), w(0, 0, 0);
    for (int c = corners.Begin(v); c < corners.End(v); ++c) {
      // Corner numbers count three per face, so corner 7 belongs to face 2.
      const FaceGradients& g = faces[static_cast<size_t>(corners.corners[static_cast<size_t>(c)] / 3)];
      if (!g.valid) continue;
      AccumulateTangent(u, g.uDir);
      if (vTangents) AccumulateTangent(w, g.vDir);
    }
    (*uTangents)[static_cast<size_t>(v)] = Normalize(u);
    if (vTangents) (*vTangents)[static_cast<size_t>(v)] = Normalize(w);
  });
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
  const VertexCorners& corners = CornersOf(mesh, vertexCount, UsableVertexCount(mesh, vertexCount));
  thread_local std::vector<FaceGradients> facesScratch;
  // The lambda must go through this reference. A thread_local is not captured, so naming
  // facesScratch inside it would reach the worker thread's own vector instead of the caller's.
  std::vector<FaceGradients>& faces = facesScratch;
  // Resets every valid flag left by an earlier call. Faces beyond faceCount, or skipped in the
  // loop, then contribute nothing.
  faces.assign(static_cast<size_t>(mesh.getNumFaces()), FaceGradients{});
  ParallelFor(0, faceCount, [&](int lo, int hi) {
    Point3 p[3];
    for (int f = lo; f < hi; ++f) {
      const TVFace& mf = tf[f];
      if (!corners.faceUsed[static_cast<size_t>(f)]) continue;
      // Map indices are separate from vertex indices, so faceUsed says nothing about them.
      if (mf.t[0] >= mapVertCount || mf.t[1] >= mapVertCount || mf.t[2] >= mapVertCount) continue;
      FaceCorners(mesh, mesh.faces[f], p);
      FaceGradients& g = faces[static_cast<size_t>(f)];
      TriangleMapGradients(p[0], p[1], p[2], tv[mf.t[0]], tv[mf.t[1]], tv[mf.t[2]], g.uDir, g.vDir);
      g.valid = true;
    }
  });
  GatherTangents(corners, faces, &uTangents, &vTangents);
}

void IndexGradientTangents(const Mesh& mesh, int vertexCount, std::vector<Point3>& tangents) {
  tangents.assign(static_cast<size_t>(std::max(0, vertexCount)), Point3(0, 0, 0));
  const VertexCorners& corners = CornersOf(mesh, vertexCount, UsableVertexCount(mesh, vertexCount));
  thread_local std::vector<FaceGradients> facesScratch;
  std::vector<FaceGradients>& faces = facesScratch;
  faces.assign(static_cast<size_t>(mesh.getNumFaces()), FaceGradients{});
  ParallelFor(0, mesh.getNumFaces(), [&](int lo, int hi) {
    Point3 p[3];
    Point3 t[3];
    for (int f = lo; f < hi; ++f) {
      if (!corners.faceUsed[static_cast<size_t>(f)]) continue;
      const Face& face = mesh.faces[f];
      FaceCorners(mesh, face, p);
      for (int k = 0; k < 3; ++k) {
        // The vertex index serves as both U and V, so uDir and vDir come out equal and only uDir
        // is gathered. For indices 0, 1, 2, q is the midpoint of p0 and p2, the values tie at 1,
        // and the direction runs from q to p1.
        const auto i = static_cast<float>(face.v[k]);
        t[k] = {i, i, i};
      }
      FaceGradients& g = faces[static_cast<size_t>(f)];
      TriangleMapGradients(p[0], p[1], p[2], t[0], t[1], t[2], g.uDir, g.vDir);
      g.valid = true;
    }
  });
  GatherTangents(corners, faces, &tangents, nullptr);
}

bool GatherMapFrameInputs(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                          Tab<Matrix3>& vTable, MapFrameInputs& inputs) {
  VertexNormals(mesh, vertexCount, doWeightedNorms != 0, inputs.normals);
  // On failure the normals are already filled but the tangents in inputs are not touched, and both
  // tables become identity. On success the tables are only sized, so the caller has to write every
  // entry.
  if (!MapCoordinatesSufficient(mesh)) {
    FillIdentity(uTable, vertexCount);
    FillIdentity(vTable, vertexCount);
    return false;
  }
  SizeTable(uTable, vertexCount);
  SizeTable(vTable, vertexCount);
  MapGradientTangents(mesh, vertexCount, mapChannel, inputs.uTangents, inputs.vTangents);
  return true;
}
