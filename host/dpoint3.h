/*
 * Does vector arithmetic in doubles; the conversion from Point3 is explicit and narrowing needs
 * ToPoint3, so each change of precision shows at the call.
 */
#pragma once
// Double-precision 3-vector of the host.
#include <cmath>

#include "host/point3.h"

struct DPoint3 {
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr DPoint3() = default;
  constexpr DPoint3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  explicit DPoint3(const Point3& p) : x(p.x), y(p.y), z(p.z) {}

  // Index 0 is x, 1 is y and every other value gives z, so p[3] and p[-1] both refer to z.
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  DPoint3 operator-() const { return {-x, -y, -z}; }
  DPoint3 operator+(const DPoint3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  DPoint3 operator-(const DPoint3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  DPoint3 operator*(double f) const { return {x * f, y * f, z * f}; }
  DPoint3 operator/(double f) const { return {x / f, y / f, z / f}; }
  DPoint3& operator+=(const DPoint3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  DPoint3& operator-=(const DPoint3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  // Exact comparison without tolerance; a NaN component makes a vector unequal even to itself.
  bool operator==(const DPoint3& b) const { return x == b.x && y == b.y && z == b.z; }
  // Cross product: (1,0,0) ^ (0,1,0) is (0,0,1). The operator binds looser than + and ==, so a ^ b
  // + c means a ^ (b + c).
  DPoint3 operator^(const DPoint3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
  // Narrowing to single precision, component by component.
  Point3 ToPoint3() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};

inline DPoint3 operator*(double f, const DPoint3& p) { return p * f; }
inline double DotProd(const DPoint3& a, const DPoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline DPoint3 CrossProd(const DPoint3& a, const DPoint3& b) { return a ^ b; }
inline double Length(const DPoint3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// A vector of zero or non-finite length normalises to (0, 0, 0).
inline DPoint3 Normalize(const DPoint3& p) {
  const double len = Length(p);
  // The negated test also catches NaN. Components near 1e200 overflow when squared, so their
  // length is infinite and they give zero too.
  if (!(len > 0.0) || !std::isfinite(len)) return {0.0, 0.0, 0.0};
  return p / len;
}
