/*
 * Reads and writes vertex positions of triangle and polygon objects through one interface.
 * ObjectVertexCount decides whether an object is supported, and the other two call it first, so
 * their else branch can take the object to be a polygon one.
 */
#include "app/scene/object_points.h"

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
  // Zero vertices is a valid result and empties out; on failure out is left untouched.
  if (n < 0) return false;
  out.resize(static_cast<size_t>(n));
  if (obj->IsSubClassOf(triObjectClassID)) {
    const Mesh& m = static_cast<TriObject*>(obj)->GetMesh();
    for (int v = 0; v < n; ++v) out[static_cast<size_t>(v)] = m.verts[v];
  } else {
    const MNMesh& m = static_cast<PolyObject*>(obj)->GetMesh();
    for (int v = 0; v < n; ++v) out[static_cast<size_t>(v)] = m.P(v);
  }
  return true;
}

bool SetObjectPoints(Object* obj, const Point3* points, int count) {
  // One test covers both refusals, since an unsupported object counts as -1. The points array must
  // hold count entries.
  if (ObjectVertexCount(obj) != count) return false;
  if (obj->IsSubClassOf(triObjectClassID)) {
    Mesh& m = static_cast<TriObject*>(obj)->GetMesh();
    for (int v = 0; v < count; ++v) m.verts[v] = points[v];
  } else {
    MNMesh& m = static_cast<PolyObject*>(obj)->GetMesh();
    for (int v = 0; v < count; ++v) m.P(v) = points[v];
  }
  return true;
}
