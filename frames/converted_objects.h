#pragma once
// Scene objects in triangle-mesh form for the operations that compare node shapes. The
// objects that the conversions create belong to the holder and are deleted with it; the
// nodes' own objects are never deleted.
#include <vector>

#include "host/class_id.h"
#include "host/interval.h"
#include "host/mesh.h"

class INode;
class Object;

class ConvertedObjects {
 public:
  ConvertedObjects() = default;
  ConvertedObjects(const ConvertedObjects&) = delete;
  ConvertedObjects& operator=(const ConvertedObjects&) = delete;
  ~ConvertedObjects();

  // The node's world state at t (hidden nodes included) converted to the polygon-mesh
  // class and that to the triangle-mesh class; an object with no polygon form goes to the
  // triangle class directly. nullptr for a missing node or an object with no triangle
  // form. The mesh lives as long as this holder.
  const Mesh* PolygonThenTriangle(INode* node, TimeValue t);
  // The node's world state at t (hidden nodes included) converted to the triangle-mesh
  // class, read in place rather than copied; nullptr as above.
  const Mesh* Triangle(INode* node, TimeValue t);

 private:
  Object* Convert(Object* obj, TimeValue t, Class_ID to);
  std::vector<Object*> made_;
};
