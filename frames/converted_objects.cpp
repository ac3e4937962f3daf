/*
 * Turns the evaluated objects of nodes into triangle meshes and keeps the objects made on the way
 * until destruction.
 */
#include "frames/converted_objects.h"

#include "host/node.h"
#include "host/poly_object.h"
#include "host/tri_object.h"

ConvertedObjects::~ConvertedObjects() {
  for (Object* obj : made_) obj->DeleteThis();
}

Object* ConvertedObjects::Convert(Object* obj, TimeValue t, Class_ID to) {
  if (!obj || !obj->CanConvertToType(to)) return nullptr;
  Object* converted = obj->ConvertToType(t, to);
  // A conversion may return the object itself, which must not be deleted here, so only a different
  // pointer is recorded.
  if (converted && converted != obj) made_.push_back(converted);
  return converted;
}

const Mesh* ConvertedObjects::PolygonThenTriangle(INode* node, TimeValue t) {
  if (!node) return nullptr;
  Object* obj = node->EvalWorldState(t, true).obj;
  if (Object* poly = Convert(obj, t, polyObjectClassID)) obj = poly;
  // A failed conversion gives null, which dynamic_cast passes through.
  auto* tri = dynamic_cast<TriObject*>(Convert(obj, t, triObjectClassID));
  return tri ? &tri->GetMesh() : nullptr;
}

const Mesh* ConvertedObjects::Triangle(INode* node, TimeValue t) {
  if (!node) return nullptr;
  auto* tri = dynamic_cast<TriObject*>(Convert(node->EvalWorldState(t, true).obj, t, triObjectClassID));
  return tri ? &tri->GetMesh() : nullptr;
}
