/*
 * Answers type queries for the mesh and patch objects, converts patches to triangle meshes and
 * those to polygon meshes, and copies mesh state. A conversion hands back the same object when it
 * already is of the requested class; otherwise it builds a new one and carries the channel
 * validities over. The copies demand the same dynamic type and return false on a mismatch.
 */
#include "host/tri_object.h"

#include <typeinfo>

#include "host/poly_object.h"

bool TriObject::IsSubClassOf(Class_ID classID) const {
  return classID == triObjectClassID || classID == defObjectClassID || classID == mapObjectClassID;
}

bool TriObject::CanConvertToType(Class_ID obtype) const { return IsSubClassOf(obtype) || obtype == polyObjectClassID; }

TriObject* CreateNewTriObject() { return new TriObject(); }

bool PatchObject::IsSubClassOf(Class_ID classID) const {
  return classID == patchObjectClassID || classID == defObjectClassID || classID == mapObjectClassID;
}

bool PatchObject::CanConvertToType(Class_ID obtype) const { return IsSubClassOf(obtype) || obtype == triObjectClassID; }

Object* PatchObject::CloneObject() const { return new PatchObject(*this); }

Object* PatchObject::ConvertToType(TimeValue t, Class_ID obtype) {
  // The caller may get this very object back, so it must compare pointers before deleting the
  // result.
  if (IsSubClassOf(obtype)) return this;
  if (!(obtype == triObjectClassID)) return nullptr;
  auto* tri = new TriObject();
  Mesh& m = tri->mesh;
  const int nu = uCount > 0 ? uCount : 0, nv = vCount > 0 ? vCount : 0;
  // Too few control points for the lattice give an empty mesh rather than reads past the table.
  const int n = controlPoints.Count() >= nu * nv ? nu * nv : 0;
  m.setNumVerts(n);
  for (int i = 0; i < n; ++i) m.verts[i] = controlPoints[i];
  const int cells = n > 0 && nu > 1 && nv > 1 ? (nu - 1) * (nv - 1) : 0;
  m.setNumFaces(cells * 2);
  int f = 0;
  for (int j = 0; j + 1 < nv && cells; ++j) {
    for (int i = 0; i + 1 < nu; ++i) {
      // With nu = 3 and nv = 2, cell i = 1, j = 0 becomes faces (1, 2, 5) and (1, 5, 4); the
      // hidden edge is the shared diagonal 1-5.
      const DWORD a = j * nu + i, b = a + 1, c = a + nu + 1, d = a + nu;
      m.faces[f].setVerts(a, b, c);
      m.faces[f++].setEdgeVisFlags(true, true, false);
      m.faces[f].setVerts(a, c, d);
      m.faces[f++].setEdgeVisFlags(false, true, true);
    }
  }
  for (int c = 0; c < NUM_OBJ_CHANS; ++c) tri->SetChannelValidity(c, ChannelValidity(t, c));
  return tri;
}

Object* TriObject::ConvertToType(TimeValue t, Class_ID obtype) {
  if (IsSubClassOf(obtype)) return this;
  if (!(obtype == polyObjectClassID)) return nullptr;
  auto* poly = new PolyObject();
  MeshToMNMesh(mesh, poly->mm);
  for (int c = 0; c < NUM_OBJ_CHANS; ++c) poly->SetChannelValidity(c, ChannelValidity(t, c));
  return poly;
}

bool TriObject::CopyFrom(const Object& from) {
  if (typeid(from) != typeid(*this)) return false;
  mesh = static_cast<const TriObject&>(from).mesh;  // vectors of equal size keep their storage
  CopyValiditiesFrom(from);
  return true;
}

bool TriObject::CopyChangedFrom(const Object& from, ChannelMask unchanged) {
  if (typeid(from) != typeid(*this)) return false;
  const Mesh& source = static_cast<const TriObject&>(from).mesh;
  // The old faces can stay only while the counts agree; otherwise everything is copied.
  if (!(unchanged & TOPO_CHANNEL) || source.getNumFaces() != mesh.getNumFaces()) return CopyFrom(from);
  mesh.AssignAllButFaces(source);
  CopyValiditiesFrom(from);
  return true;
}
