#pragma once
// The checks a sculpt passes before a target is built from it, shared by the tool and the
// Python module: the sculpt must keep the node's faces (so its vertex order is the node's)
// and lie on the posed mesh it is said to be made on. Each failure becomes one AppError
// naming the likely cause.
#include <optional>
#include <span>
#include <string>

#include "app/io/poly_mesh_data.h"
#include "app/scene/mesh_placement.h"

// Throws AppError when the sculpt has faces and they are not the node's: another face count,
// or faces with other corners or corners in another order (how many, and the first one).
// A sculpt without faces passes. `force` is how the user builds anyway ("--force").
void CheckSculptFaces(const PolyMeshData& node, const std::string& nodeName, const PolyMeshData& sculpt,
                      const std::string& force);

// Where the sculpt was measured and, when another frame fits it, which.
struct SculptFrameFit {
  int frame = 0;
  double median = 0.0;
};

// The refusal of a sculpt that is off the posed mesh (`posedMesh` names it, e.g. "the posed
// mesh of 'cyl' at frame 10"): how far, and the cause that fits: an axis turn, another frame
// (`otherFrame`, when given and on the mesh), or neither.
std::string SculptOffMessage(const Placement& placement, const std::string& posedMesh,
                             const std::optional<SculptFrameFit>& otherFrame, const std::string& force);

// Throws AppError (SculptOffMessage without another frame) when most of the sculpt lies off
// `posed`, the mesh it was made on; `posedMesh` names that mesh in the message.
void CheckSculptOnMesh(std::span<const Point3> posed, std::span<const Point3> sculpt, const std::string& posedMesh,
                       const std::string& force);
