/*
 * Measures how far a shape lies from a mesh and, when that is too far, looks for an axis turn that
 * explains it. MeasurePlacement compares vertices pairwise by index, then repeats the measurement
 * with the mesh put through each candidate turn. The text functions make message parts from the
 * result, with separate wording for the two up-axis conversions.
 */
#include "app/scene/mesh_placement.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The two up-axis conversions exporters make, first; then every other signed permutation.
std::vector<AxisTurn> Turns() {
  std::vector<AxisTurn> turns = {{{0, 2, 1}, {1, 1, -1}},   // Z up to Y up: (x, y, z) -> (x, z, -y)
                                 {{0, 2, 1}, {1, -1, 1}}};  // Y up to Z up: (x, y, z) -> (x, -z, y)
  // next_permutation visits all six orders only because it starts from the sorted one.
  int axis[3] = {0, 1, 2};
  do {
    for (int signs = 0; signs < 8; ++signs) {
      // Bit i of signs negates coordinate i, so signs 5 gives (-1, 1, -1). Six orders times eight
      // sign sets, less the identity, leave 47 turns.
      const AxisTurn t{{axis[0], axis[1], axis[2]}, {signs & 1 ? -1 : 1, signs & 2 ? -1 : 1, signs & 4 ? -1 : 1}};
      const bool identity = signs == 0 && axis[0] == 0 && axis[1] == 1 && axis[2] == 2;
      const bool listed = std::any_of(turns.begin(), turns.end(), [&](const AxisTurn& u) {
        return std::equal(u.axis, u.axis + 3, t.axis) && std::equal(u.sign, u.sign + 3, t.sign);
      });
      if (!identity && !listed) turns.push_back(t);
    }
  } while (std::next_permutation(axis, axis + 3));
  return turns;
}

bool Is(const AxisTurn& t, const AxisTurn& u) {
  return std::equal(t.axis, t.axis + 3, u.axis) && std::equal(t.sign, t.sign + 3, u.sign);
}

const AxisTurn kZUpToYUp{{0, 2, 1}, {1, 1, -1}};
const AxisTurn kYUpToZUp{{0, 2, 1}, {1, -1, 1}};

float Coordinate(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

double BoxDiagonal(std::span<const Point3> points) {
  // Seeding from the first point requires at least one point.
  Point3 lo = points[0], hi = points[0];
  for (const Point3& p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return Length(hi - lo);
}
}  // namespace

Point3 Turned(const AxisTurn& turn, const Point3& p) {
  return {turn.sign[0] * Coordinate(p, turn.axis[0]), turn.sign[1] * Coordinate(p, turn.axis[1]),
          turn.sign[2] * Coordinate(p, turn.axis[2])};
}

std::string AxisTurnText(const AxisTurn& turn) {
  if (Is(turn, kZUpToYUp)) return "turned from Z up to Y up";
  if (Is(turn, kYUpToZUp)) return "turned from Y up to Z up";
  std::string mapped;
  for (int i = 0; i < 3; ++i) mapped += std::string(i ? ", " : "") + (turn.sign[i] < 0 ? "-" : "") + "xyz"[turn.axis[i]];
  return "with its axes turned: (x, y, z) became (" + mapped + ")";
}

std::string UpAxisUndoing(const AxisTurn& turn) {
  if (Is(turn, kZUpToYUp)) return "Z";
  if (Is(turn, kYUpToZUp)) return "Y";
  return "";
}

double MedianDistance(std::span<const Point3> a, std::span<const Point3> b) {
  std::vector<double> d(a.size());
  for (size_t v = 0; v < a.size(); ++v) d[v] = Length(a[v] - b[v]);
  // For an even count this is the upper of the two middle values: of four distances, the third
  // smallest. At least half the distances are thus no smaller than the result, which is what
  // OffMeshText says.
  const auto middle = d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2);
  std::nth_element(d.begin(), middle, d.end());
  return *middle;
}

Placement MeasurePlacement(std::span<const Point3> mesh, std::span<const Point3> shape, double fraction) {
  Placement p;
  p.median = MedianDistance(mesh, shape);
  p.size = BoxDiagonal(mesh);
  p.tolerance = fraction * p.size;
  if (p.OnMesh()) return p;
  // Starting at the tolerance means a turn is kept only if it brings the mesh onto the shape.
  double best = p.tolerance;
  std::vector<Point3> turned(mesh.size());
  for (const AxisTurn& t : Turns()) {
    for (size_t v = 0; v < mesh.size(); ++v) turned[v] = Turned(t, mesh[v]);
    const double median = MedianDistance(turned, shape);
    // The second test lets in a median exactly at the tolerance while no turn is held. After that
    // only a strictly smaller one replaces it, so the order of Turns() decides ties.
    if (median < best || (!p.turn && median <= best)) {  // the first of equal fits: the common ones
      best = median;
      p.turn = t;
    }
  }
  return p;
}

std::string OffMeshText(const Placement& placement) {
  return "half its vertices lie " + DistanceText(placement.median) + " or more from it (the mesh is " +
         DistanceText(placement.size) + " across)";
}

std::string TurnCauseText(const AxisTurn& turn, const std::string& shape, const std::string& mesh) {
  const std::string up = UpAxisUndoing(turn);
  return shape + " looks like " + mesh + " " + AxisTurnText(turn) +
         (up.empty() ? ": export it without that axis conversion" : ": export with Up " + up);
}

std::string DistanceText(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", d);
  return text;
}
