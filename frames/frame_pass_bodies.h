// The bodies of the frame passes, included by frame_passes.cpp once per instruction set,
// each time inside its own namespace. No include guard: it is meant to be included twice.
// Only plain loops over raw arrays live here; containers are sized by the callers, so no
// template shared by both builds is instantiated with the wider instruction set.

// Face geometry of faces [lo, hi) that take part.
void FaceGeometryRange(const Mesh& mesh, const uint8_t* faceUsed, bool angles, FaceGeometry* out, int lo, int hi) {
  Point3 p[3];
  for (int f = lo; f < hi; ++f) {
    if (!faceUsed[f]) continue;
    FaceCorners(mesh, mesh.faces[f], p);
    FaceGeometry& g = out[f];
    g.frame = FaceEdgesAndNormal(p);
    if (angles) CornerAngles(p, g.angle);
  }
}

// Unit normals of vertices [lo, hi), each summing its corners in face order.
void VertexNormalRange(const VertexCorners& corners, const FaceGeometry* faces, bool weighted, Point3* normals, int lo, int hi) {
  const int* start = corners.start.data();
  const int* list = corners.corners.data();
  for (int v = lo; v < hi; ++v) {
    Point3 n(0, 0, 0);
    for (int c = start[v]; c < start[v + 1]; ++c) {
      const int L = list[c];
      const FaceGeometry& g = faces[L / 3];
      if (weighted) n += g.frame.normal * g.angle[L % 3];
      else n += g.frame.normal;
    }
    normals[v] = Normalize(n);
  }
}
