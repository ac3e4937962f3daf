#pragma once
// The polygon-mesh object, and the conversions between polygon and triangle meshes. Both
// conversions keep the vertex numbering: vertex k of one is vertex k of the other.
#include "host/content_stamp.h"
#include "host/mesh.h"
#include "host/mn_mesh.h"
#include "host/object.h"
#include "host/tri_object.h"

class PolyObject : public Object {
 public:
  MNMesh mm;

  Class_ID ClassID() const override { return polyObjectClassID; }
  bool IsSubClassOf(Class_ID classID) const override;
  bool CanConvertToType(Class_ID obtype) const override;
  // To itself for its own classes; to a new triangle-mesh object (which the caller deletes)
  // for the triangle class, channel validities copied.
  Object* ConvertToType(TimeValue t, Class_ID obtype) override;
  Object* CloneObject() const override { return new PolyObject(*this); }
  bool CopyFrom(const Object& from) override;
  MNMesh& GetMesh() { return mm; }
  const MNMesh& GetMesh() const { return mm; }
  int NumPoints() const override { return mm.VNum(); }
  Point3 GetPoint(int i) const override { return i >= 0 && i < mm.VNum() ? mm.P(i) : Point3(); }
};

PolyObject* CreateEditablePolyObject();

// Triangle to polygon mesh: every triangle becomes a polygon of three corners (nothing is
// merged) and the edges are filled in. Carried over: positions, vertex and face selection
// (MN_SEL), selection level, edge selection, soft selection and the other vertex data
// channels, smoothing groups, and every supported map whose faces match the triangles.
// An edge hidden in at least one of its triangles gets MN_EDGE_INVIS. Triangles that
// cannot form a polygon (a corner outside the vertices, a repeated corner) stay as dead
// polygons so face and map face numbering still match.
void MeshToMNMesh(const Mesh& from, MNMesh& to);

// Polygon to triangle mesh: each live polygon becomes a fan of deg - 2 triangles from its
// first corner, (c0, ck, ck+1) for k = 1..deg-2, in polygon order. Fan edges inside the
// polygon are hidden; polygon edges are visible unless flagged MN_EDGE_INVIS. Carried over:
// positions (dead vertices keep their slot), vertex, face and edge selection, selection
// level, vertex data channels, smoothing groups, and every active map consistent with the
// polygons (MNMap::Consistent), its map faces fanned over the same corners. Nothing `to`
// held before shows, but its storage is kept (Mesh::Clear).
void MNMeshToMesh(const MNMesh& from, Mesh& to);

// A polygon mesh's triangle form (MNMeshToMesh) kept from one conversion to the next. A
// conversion redoes only the vertices (positions, selection, vertex data) and the selection
// level when the vertex count is the last one's and nothing was written since in the
// polygons, edges or maps of the polygon mesh converted last, nor in the faces, the face and
// edge selections or the maps of the triangle form: a polygon object that moves frame after
// frame is fanned into triangles once.
class KeptTriangleForm {
 public:
  Mesh& Convert(const MNMesh& from);

 private:
  bool Fanned(const MNMesh& from) const;

  Mesh mesh_;
  // Copies of the stamps, as they were after the last whole conversion.
  ContentStamp polygons_, topology_;               // of the polygon mesh
  ContentStamp faces_, faceSel_, edgeSel_, maps_;  // of the triangle form
};
