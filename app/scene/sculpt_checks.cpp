/*
 * Refuses a sculpt that does not belong to its mesh, by faces or by position. CheckSculptFaces
 * walks both face lists in step and reports how many faces differ and the first of them.
 * CheckSculptOnMesh measures how far the points lie apart and leaves the wording to
 * SculptOffMessage, which can also name a frame that fits better when it is given one. Failures
 * leave as an AppError whose text ends with the option that builds anyway.
 */
#include "app/scene/sculpt_checks.h"

#include "app/io/app_error.h"

namespace {
// The corners of face f, 1-based as an OBJ file writes them.
std::string Corners(const PolyMeshData& mesh, int first, int size) {
  std::string out;
  for (int c = 0; c < size; ++c) out += (c ? " " : "") + std::to_string(mesh.cornerVerts[first + c] + 1);
  return out;
}

std::string Faces(int n) { return std::to_string(n) + (n == 1 ? " face" : " faces"); }
}  // namespace

void CheckSculptFaces(const PolyMeshData& node, const std::string& nodeName, const PolyMeshData& sculpt,
                      const std::string& force) {
  if (sculpt.NumFaces() == 0) return;
  const std::string keep = ": a sculpt keeps the mesh's faces and vertex order (" + force + " builds anyway)";
  if (sculpt.NumFaces() != node.NumFaces())
    throw AppError("the sculpt has " + Faces(sculpt.NumFaces()) + " but '" + nodeName + "' has " +
                   std::to_string(node.NumFaces()) + keep);
  int differ = 0, firstFace = -1, firstCorner = 0, nodeCorner = 0;
  // Each list keeps its own corner offset, since the starts drift apart once a face size differs:
  // with sizes 4, 3 in the node and 3, 4 in the sculpt, the second face starts at corner 4 and at
  // corner 3.
  int sculptAt = 0, nodeAt = 0;
  for (int f = 0; f < node.NumFaces(); ++f) {
    const int size = node.faceSizes[f];
    // The size test comes first, so std::equal compares only runs of equal length.
    const bool same =
        sculpt.faceSizes[f] == size && std::equal(node.cornerVerts.begin() + nodeAt, node.cornerVerts.begin() + nodeAt + size,
                                                  sculpt.cornerVerts.begin() + sculptAt);
    // The count goes up for each differing face, but the offsets are kept for the first alone.
    if (!same && differ++ == 0) {
      firstFace = f;
      firstCorner = sculptAt;
      nodeCorner = nodeAt;
    }
    nodeAt += size;
    sculptAt += sculpt.faceSizes[f];
  }
  if (differ == 0) return;
  throw AppError("the sculpt's faces are not those of '" + nodeName + "': " + std::to_string(differ) + " of " +
                 Faces(node.NumFaces()) + " differ, the first is face " + std::to_string(firstFace + 1) + " (" +
                 Corners(sculpt, firstCorner, sculpt.faceSizes[firstFace]) + " in the sculpt, " +
                 Corners(node, nodeCorner, node.faceSizes[firstFace]) + " in '" + nodeName + "')" + keep);
}

void CheckSculptOnMesh(std::span<const Point3> posed, std::span<const Point3> sculpt, const std::string& posedMesh,
                       const std::string& force) {
  const Placement placement = MeasurePlacement(posed, sculpt, kSculptTolerance);
  if (!placement.OnMesh()) throw AppError(SculptOffMessage(placement, posedMesh, std::nullopt, force));
}

std::string SculptOffMessage(const Placement& placement, const std::string& posedMesh,
                             const std::optional<SculptFrameFit>& otherFrame, const std::string& force) {
  std::string out = "the sculpt is not on " + posedMesh + ": " + OffMeshText(placement);
  // An axis turn is named before a frame. otherFrame may be given without fitting, and then the
  // last branch says that no frame of the scene fits either.
  if (placement.turn) {
    out += "; " + TurnCauseText(*placement.turn, "the sculpt", "the posed mesh");
  } else if (otherFrame && otherFrame->median <= placement.tolerance) {
    out += "; it fits the posed mesh at frame " + std::to_string(otherFrame->frame) + ": build with --frame " +
           std::to_string(otherFrame->frame) + " (or --frame auto)";
  } else {
    out += "; it fits no axis turn of it" + std::string(otherFrame ? " and no frame of the scene" : "") +
           ": was it made on this mesh, with its vertex order?";
  }
  return out + " (" + force + " builds anyway)";
}
