#pragma once
// The triangle-mesh object, and a patch-like object that pipelines pass through.
#include "host/mesh.h"
#include "host/object.h"

class TriObject : public Object {
 public:
  Mesh mesh;

  Class_ID ClassID() const override { return triObjectClassID; }
  bool IsSubClassOf(Class_ID classID) const override;
  bool CanConvertToType(Class_ID obtype) const override;
  // To itself for its own classes; to a new polygon-mesh object that keeps the numbering.
  Object* ConvertToType(TimeValue t, Class_ID obtype) override;
  Object* CloneObject() const override { return new TriObject(*this); }
  bool CopyFrom(const Object& from) override;
  // With TOPO_CHANNEL unchanged and the same face count, the faces stay; the rest is copied.
  bool CopyChangedFrom(const Object& from, ChannelMask unchanged) override;
  Mesh& GetMesh() { return mesh; }
  const Mesh& GetMesh() const { return mesh; }
  int NumPoints() const override { return mesh.getNumVerts(); }
  Point3 GetPoint(int i) const override { return i >= 0 && i < mesh.getNumVerts() ? mesh.verts[i] : Point3(); }
};

TriObject* CreateNewTriObject();

// A patch-like surface: a lattice of control points. It is deformable and converts to a
// triangle mesh (one triangle pair per lattice cell) but is none itself, so modifiers that
// act on meshes only pass it through.
class PatchObject : public Object {
 public:
  int uCount = 0, vCount = 0;  // lattice size
  Tab<Point3> controlPoints;   // uCount * vCount, row by row

  Class_ID ClassID() const override { return patchObjectClassID; }
  bool IsSubClassOf(Class_ID classID) const override;
  bool CanConvertToType(Class_ID obtype) const override;
  Object* ConvertToType(TimeValue t, Class_ID obtype) override;
  Object* CloneObject() const override;
  int NumPoints() const override { return controlPoints.Count(); }
  Point3 GetPoint(int i) const override { return i >= 0 && i < controlPoints.Count() ? controlPoints[i] : Point3(); }
};
