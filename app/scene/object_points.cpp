#include "app/scene/object_points.h"

#include "host/parallel_copy.h"
#include "host/poly_object.h"
#include "host/tri_object.h"

int ObjectVertexCount(Object* obj) {
  if (!obj) return -1;
  if (obj->IsSubClassOf(triObjectClassID)) return static_cast<TriObject*>(obj)->GetMesh().getNumVerts();
  if (obj->IsSubClassOf(polyObjectClassID)) return static_cast<PolyObject*>(obj)->GetMesh().VNum();
  return -1;
}

bool GetObjectPoints(Object* obj, std::vector<Point3>& out) {
  const int n = ObjectVertexCount(obj);
  if (n < 0) return false;
  out.resize(static_cast<size_t>(n));
  Point3* points = out.data();
  // Copied by the threads: the evaluation's last loop left each part of the vertices in the
  // cache of the thread that wrote it, and the same thread gets the same part here.
  if (obj->IsSubClassOf(triObjectClassID)) {
    ParallelCopy(static_cast<TriObject*>(obj)->GetMesh().verts.data(), n, points);
  } else {
    const MNMesh& m = static_cast<PolyObject*>(obj)->GetMesh();
    ParallelFor(0, n, [&](int lo, int hi) {
      for (int v = lo; v < hi; ++v) points[v] = m.P(v);
    });
  }
  return true;
}

bool SetObjectPoints(Object* obj, const Point3* points, int count) {
  if (ObjectVertexCount(obj) != count) return false;
  if (obj->IsSubClassOf(triObjectClassID)) {
    ParallelCopy(points, count, static_cast<TriObject*>(obj)->GetMesh().verts.data());
  } else {
    MNVert* to = static_cast<PolyObject*>(obj)->GetMesh().v.data();  // taken once, before the threads write
    ParallelFor(0, count, [&](int lo, int hi) {
      for (int v = lo; v < hi; ++v) to[v].p = points[v];
    });
  }
  return true;
}
