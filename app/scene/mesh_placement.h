#pragma once
// Whether a shape lies on a mesh: a sculpt on the posed mesh it was made from, an
// animation's first sample on the node's mesh. Most vertices of a sculpt stay where they
// were, so the median distance tells a sculpt (small) from a shape of another frame, another
// vertex order or another axis convention (large). When the shape is off, the axis turns
// and mirrors that exporters apply are tried, so the message can name the one that fits.
#include <optional>
#include <span>
#include <string>

#include "host/point3.h"

// A signed permutation of the axes: coordinate i of the turned point is sign[i] times
// coordinate axis[i] of the point.
struct AxisTurn {
  int axis[3];
  int sign[3];
};

Point3 Turned(const AxisTurn& turn, const Point3& p);
// "turned from Z up to Y up" for the two up-axis conversions, else the mapping, e.g.
// "with its axes turned: (x, y, z) became (-x, y, z)".
std::string AxisTurnText(const AxisTurn& turn);
// The up axis a file should be exported with to undo the turn ("Z" or "Y"), or empty for a
// turn that is not an up-axis conversion.
std::string UpAxisUndoing(const AxisTurn& turn);

struct Placement {
  double median = 0.0;           // median distance of the shape's vertices from the mesh
  double size = 0.0;             // the mesh's bounding-box diagonal
  double tolerance = 0.0;        // the median up to which the shape counts as on the mesh
  std::optional<AxisTurn> turn;  // when off: the axis turn of the mesh that the shape fits

  bool OnMesh() const { return median <= tolerance; }
};

// The part of the mesh's size up to which a sculpt's median distance counts as in place.
inline constexpr double kSculptTolerance = 0.05;
// An animation's first sample may be posed; only a shape off by more than this is reported.
inline constexpr double kAnimationTolerance = 0.1;

// Median distance of shape from mesh (same vertex count, at least one vertex). When it exceeds
// `fraction` of the mesh's size, the axis turns are tried and the best that puts the shape on
// the mesh is kept.
Placement MeasurePlacement(std::span<const Point3> mesh, std::span<const Point3> shape, double fraction);
// Median distance between two shapes of one vertex count.
double MedianDistance(std::span<const Point3> a, std::span<const Point3> b);
// "half its vertices lie 8.6 or more from it (the mesh is 4.12 across)".
std::string OffMeshText(const Placement& placement);
// "the sculpt looks like the posed mesh turned from Z up to Y up: export with Up Z", with
// the names of the shape and the mesh given.
std::string TurnCauseText(const AxisTurn& turn, const std::string& shape, const std::string& mesh);
// "4.1" style: a distance as the messages print it, four significant digits.
std::string DistanceText(double d);
