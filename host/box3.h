#pragma once
// An axis-aligned box. Init() makes it empty: its minimum lies above its maximum, so the
// first point added becomes the whole box.
#include <cfloat>

#include "host/point3.h"

class Box3 {
 public:
  Point3 pmin, pmax;

  Box3() { Init(); }
  void Init() {
    pmin = {FLT_MAX, FLT_MAX, FLT_MAX};
    pmax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
  }
  bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }
  Box3& operator+=(const Point3& p) {
    for (int i = 0; i < 3; ++i) {
      if (p[i] < pmin[i]) pmin[i] = p[i];
      if (p[i] > pmax[i]) pmax[i] = p[i];
    }
    return *this;
  }
  Box3& operator+=(const Box3& b) {
    if (!b.IsEmpty()) {
      *this += b.pmin;
      *this += b.pmax;
    }
    return *this;
  }
};
