#pragma once
// Vertex positions of the mesh objects the tool builds (triangle and polygon meshes).
#include <vector>

#include "host/object.h"
#include "host/point3.h"

// -1 for objects that are neither mesh kind.
int ObjectVertexCount(Object* obj);
// Copies the positions into out (resized); false for other objects.
bool GetObjectPoints(Object* obj, std::vector<Point3>& out);
// Writes points[0..count) into the object's vertices; false for other objects or a count
// that differs from the object's.
bool SetObjectPoints(Object* obj, const Point3* points, int count);
