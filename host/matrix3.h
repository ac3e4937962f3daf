#pragma once
// The host's affine matrix: four rows of three floats and a 32-bit flags word, 52 bytes.
// Row-vector convention: p * M = p.x*row0 + p.y*row1 + p.z*row2 + row3.
#include <cstdint>

#include "host/point3.h"

// Flags word bits: which parts are known to be identity.
inline constexpr uint32_t POS_IDENT = 1;
inline constexpr uint32_t ROT_IDENT = 2;
inline constexpr uint32_t SCL_IDENT = 4;
inline constexpr uint32_t MAT_IDENT = POS_IDENT | ROT_IDENT | SCL_IDENT;

class Matrix3 {
 public:
  float m[4][3];
  uint32_t flags;

  // Identity with every identity flag set.
  Matrix3() : m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, flags(MAT_IDENT) {}
  // A matrix with all rows zero and the flags word cleared.
  static Matrix3 Zero();
  Matrix3(const Point3& r0, const Point3& r1, const Point3& r2, const Point3& r3);

  void IdentityMatrix();
  // Setting a row clears the identity flags of the part the row belongs to.
  void SetRow(int i, const Point3& p);
  Point3 GetRow(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
  void SetTrans(const Point3& p) { SetRow(3, p); }
  Point3 GetTrans() const { return GetRow(3); }
  void ClearFlags() { flags = 0; }
  bool IsIdentity() const;

  // Gram-Schmidt on the three axis rows in the order 0, 1, 2: row 0 is normalised, row 1
  // loses its component along row 0 and is normalised, row 2 loses its components along
  // rows 0 and 1 and is normalised. A row that degenerates to zero stays zero; the
  // translation row is kept.
  void Orthogonalize();

  Matrix3 operator*(const Matrix3& b) const;  // this applied first, then b
  Matrix3& operator*=(const Matrix3& b) { return *this = *this * b; }
  bool operator==(const Matrix3& b) const;  // rows only, flags ignored
};
static_assert(sizeof(Matrix3) == 52, "the transform record is written byte for byte");

// Inline: the per-vertex loops call it once per vertex and channel.
inline Point3 operator*(const Point3& p, const Matrix3& a) {
  return {p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0] + a.m[3][0],
          p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1] + a.m[3][1],
          p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2] + a.m[3][2]};
}
// Rotation/scale part only (no translation), for direction vectors.
Point3 VectorTransform(const Matrix3& a, const Point3& p);
// Full inverse of the affine matrix. A singular or non-finite matrix inverts to the
// identity, so a degenerate frame passes vectors through unchanged instead of producing
// infinities.
Matrix3 Inverse(const Matrix3& a);
Matrix3 TransMatrix(const Point3& p);
Matrix3 RotateXMatrix(float angle);
Matrix3 RotateYMatrix(float angle);
Matrix3 RotateZMatrix(float angle);
