#pragma once
// A uniform grid over a point set, for finding the points within a radius of a position
// at a cost that follows the points near it rather than the size of the set.
#include <cstdint>
#include <vector>

#include "host/point3.h"
#include "host/tab.h"

class PointGrid {
 public:
  // Replaces the grid with one over the points. Non-finite points are left out.
  void Build(const Tab<Point3>& points);
  int NumPoints() const { return numPoints_; }
  // Appends to out the indices of the points closer to centre than radius, with their
  // distances, in no particular order.
  void Within(const Point3& centre, float radius, std::vector<std::pair<int, float>>& out) const;

 private:
  int64_t Cell(float v, int axis) const;
  uint64_t Key(int64_t x, int64_t y, int64_t z) const;

  Tab<Point3> points_;
  int numPoints_ = 0;
  Point3 origin_;
  float cellSize_ = 1.0f;
  int64_t dims_[3] = {1, 1, 1};
  // Point indices sorted by cell key; cellKeys_[i] is the key of sorted_[i].
  std::vector<uint64_t> cellKeys_;
  std::vector<int> sorted_;
};
