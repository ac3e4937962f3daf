/*
 * Supplies component-wise arithmetic, exact comparison and vector products for three floats.
 * Length builds on LengthSquared, CrossProd on operator^, and Normalize on Length and IsFinite, so
 * a change to one carries into the others.
 */
#pragma once
// Single-precision 3-vector of the host, with its free functions.
#include <cmath>

struct Point3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Point3() = default;
  constexpr Point3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  // There is no range check: an index other than 0 or 1, negative ones included, reaches z.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  Point3 operator-() const { return {-x, -y, -z}; }
  Point3 operator+(const Point3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  Point3 operator-(const Point3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  Point3 operator*(float f) const { return {x * f, y * f, z * f}; }
  Point3 operator/(float f) const { return {x / f, y / f, z / f}; }
  Point3& operator+=(const Point3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  Point3& operator-=(const Point3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  Point3& operator*=(float f) {
    x *= f;
    y *= f;
    z *= f;
    return *this;
  }
  // Compares exactly, without tolerance: -0 equals 0, and a vector holding a NaN differs even from
  // itself.
  bool operator==(const Point3& b) const { return x == b.x && y == b.y && z == b.z; }
  bool operator!=(const Point3& b) const { return !(*this == b); }
  // The host's cross product operator.
  Point3 operator^(const Point3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
};

inline Point3 operator*(float f, const Point3& p) { return p * f; }

inline float DotProd(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point3 CrossProd(const Point3& a, const Point3& b) { return a ^ b; }
inline float LengthSquared(const Point3& p) { return p.x * p.x + p.y * p.y + p.z * p.z; }
inline float Length(const Point3& p) { return std::sqrt(LengthSquared(p)); }

inline bool IsFinite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A vector of zero, subnormal-underflowing or non-finite length normalises to (0, 0, 0),
// so no NaN or infinity leaves this function.
inline Point3 Normalize(const Point3& p) {
  // The squares can leave float range although the components fit: (1e20, 0, 0) gives an infinite
  // length and (1e-30, 0, 0) a length of 0, so both normalise to the zero vector.
  const float len = Length(p);
  // Written as a negated test so that a NaN length, for which len > 0 is false, is caught too.
  if (!(len > 0.0f) || !std::isfinite(len)) return {0.0f, 0.0f, 0.0f};
  const Point3 r = p / len;
  return IsFinite(r) ? r : Point3{0.0f, 0.0f, 0.0f};
}
// Same as Normalize; the host names both.
inline Point3 FNormalize(const Point3& p) { return Normalize(p); }
