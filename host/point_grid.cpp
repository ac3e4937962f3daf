#include "host/point_grid.h"

#include <algorithm>
#include <cmath>

namespace {
// Cells per axis are capped so keys stay within 64 bits and a degenerate spread of points
// cannot ask for an absurd grid.
constexpr int64_t kMaxCellsPerAxis = 1 << 20;
}  // namespace

int64_t PointGrid::Cell(float v, int axis) const {
  const double c = std::floor((static_cast<double>(v) - origin_[axis]) / cellSize_);
  return static_cast<int64_t>(std::clamp(c, 0.0, static_cast<double>(dims_[axis] - 1)));
}

uint64_t PointGrid::Key(int64_t x, int64_t y, int64_t z) const {
  return (static_cast<uint64_t>(z) * static_cast<uint64_t>(dims_[1]) + static_cast<uint64_t>(y)) *
             static_cast<uint64_t>(dims_[0]) +
         static_cast<uint64_t>(x);
}

void PointGrid::Build(const Tab<Point3>& points) {
  points_ = points;
  numPoints_ = points.Count();
  cellKeys_.clear();
  sorted_.clear();
  Point3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  int finite = 0;
  for (const Point3& p : points) {
    if (!IsFinite(p)) continue;
    ++finite;
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
  }
  if (finite == 0) return;
  origin_ = lo;
  // About two points per cell across a surface: the cell edge is the larger extent over the
  // square root of the count.
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  cellSize_ = extent > 0.0f ? 2.0f * extent / std::sqrt(static_cast<float>(finite)) : 1.0f;
  if (!(cellSize_ > 0.0f) || !std::isfinite(cellSize_)) cellSize_ = 1.0f;
  for (int a = 0; a < 3; ++a) {
    const double cells = std::floor((static_cast<double>(hi[a]) - lo[a]) / cellSize_) + 1.0;
    dims_[a] = static_cast<int64_t>(std::clamp(cells, 1.0, static_cast<double>(kMaxCellsPerAxis)));
  }
  std::vector<std::pair<uint64_t, int>> keyed;
  keyed.reserve(static_cast<size_t>(finite));
  for (int i = 0; i < numPoints_; ++i) {
    const Point3& p = points[i];
    if (IsFinite(p)) keyed.emplace_back(Key(Cell(p.x, 0), Cell(p.y, 1), Cell(p.z, 2)), i);
  }
  std::sort(keyed.begin(), keyed.end());
  cellKeys_.reserve(keyed.size());
  sorted_.reserve(keyed.size());
  for (const auto& [key, index] : keyed) {
    cellKeys_.push_back(key);
    sorted_.push_back(index);
  }
}

void PointGrid::Within(const Point3& centre, float radius, std::vector<std::pair<int, float>>& out) const {
  if (sorted_.empty() || !(radius > 0.0f) || !IsFinite(centre) || !std::isfinite(radius)) return;
  const auto test = [&](int i) {
    const float d = Length(points_[i] - centre);
    if (d < radius) out.emplace_back(i, d);
  };
  int64_t from[3], to[3];
  double cells = 1.0;
  for (int a = 0; a < 3; ++a) {
    from[a] = Cell(centre[a] - radius, a);
    to[a] = Cell(centre[a] + radius, a);
    cells *= static_cast<double>(to[a] - from[a] + 1);
  }
  // A brush that covers more cells than there are points is cheaper as a plain scan.
  if (cells > static_cast<double>(sorted_.size())) {
    for (int i : sorted_) test(i);
    return;
  }
  for (int64_t z = from[2]; z <= to[2]; ++z)
    for (int64_t y = from[1]; y <= to[1]; ++y) {
      // Cells along x are consecutive keys: one search per row.
      const auto first = std::lower_bound(cellKeys_.begin(), cellKeys_.end(), Key(from[0], y, z));
      const uint64_t last = Key(to[0], y, z);
      for (auto it = first; it != cellKeys_.end() && *it <= last; ++it)
        test(sorted_[static_cast<size_t>(it - cellKeys_.begin())]);
    }
}
