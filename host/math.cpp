/*
 * Implements the affine matrix arithmetic for row vectors: products, inverse, orthogonalisation
 * and the elementary transforms, with the translation in row 3. The flags word travels beside the
 * rows and records which parts are known to be identity. Row writes clear its bits and products
 * keep just those set in both operands, while comparison looks at the rows alone.
 */
#include <cmath>
#include <cstring>

#include "host/dpoint3.h"
#include "host/matrix3.h"
#include "host/point3.h"

Matrix3 Matrix3::Zero() {
  Matrix3 r;
  std::memset(r.m, 0, sizeof(r.m));
  r.flags = 0;
  return r;
}

// Flags start at 0, so even identity rows passed in here give a matrix without identity bits.
Matrix3::Matrix3(const Point3& r0, const Point3& r1, const Point3& r2, const Point3& r3) : flags(0) {
  SetRow(0, r0);
  SetRow(1, r1);
  SetRow(2, r2);
  SetRow(3, r3);
}

void Matrix3::IdentityMatrix() {
  std::memset(m, 0, sizeof(m));
  m[0][0] = m[1][1] = m[2][2] = 1.0f;
  flags = MAT_IDENT;
}

void Matrix3::SetRow(int i, const Point3& p) {
  m[i][0] = p.x;
  m[i][1] = p.y;
  m[i][2] = p.z;
  // Rows 0 to 2 carry rotation and scale together, so writing one of them clears both bits.
  // Writing identity values back does not restore a bit; IdentityMatrix does.
  flags &= i == 3 ? ~POS_IDENT : ~(ROT_IDENT | SCL_IDENT);
}

bool Matrix3::IsIdentity() const { return *this == Matrix3(); }

void Matrix3::Orthogonalize() {
  const uint32_t kept = flags;
  const Point3 a = Normalize(GetRow(0));
  Point3 b = GetRow(1);
  // Subtracting the projection this way relies on a having unit length. With a = (1, 0, 0) and b =
  // (1, 2, 0) the difference is (0, 2, 0), normalised to (0, 1, 0).
  b = Normalize(b - a * DotProd(b, a));
  Point3 c = GetRow(2);
  c = Normalize(c - a * DotProd(c, a) - b * DotProd(c, b));
  SetRow(0, a);
  SetRow(1, b);
  SetRow(2, c);
  // Row 3 was not touched, so its bit may survive; every other bit is dropped.
  flags = kept & POS_IDENT;
}

Matrix3 Matrix3::operator*(const Matrix3& b) const {
  Matrix3 r = Zero();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      float s = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
      // The missing fourth column stands for 0, 0, 0, 1, so b's translation enters through row 3
      // alone.
      if (i == 3) s += b.m[3][j];
      r.m[i][j] = s;
    }
  }
  r.flags = flags & b.flags;
  return r;
}

bool Matrix3::operator==(const Matrix3& b) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      if (m[i][j] != b.m[i][j]) return false;
  return true;
}

Point3 VectorTransform(const Matrix3& a, const Point3& p) {
  return {p.x * a.m[0][0] + p.y * a.m[1][0] + p.z * a.m[2][0], p.x * a.m[0][1] + p.y * a.m[1][1] + p.z * a.m[2][1],
          p.x * a.m[0][2] + p.y * a.m[1][2] + p.z * a.m[2][2]};
}

Matrix3 Inverse(const Matrix3& a) {
  // Inverse of the 3x3 part by cofactors in double, then the translation.
  const double m00 = a.m[0][0], m01 = a.m[0][1], m02 = a.m[0][2];
  const double m10 = a.m[1][0], m11 = a.m[1][1], m12 = a.m[1][2];
  const double m20 = a.m[2][0], m21 = a.m[2][1], m22 = a.m[2][2];
  const double c00 = m11 * m22 - m12 * m21;
  const double c01 = m02 * m21 - m01 * m22;
  const double c02 = m01 * m12 - m02 * m11;
  const double det = m00 * c00 + m10 * c01 + m20 * c02;
  // Refuses only a determinant of exactly zero or a non-finite one; nearly singular matrices go on
  // and are caught below if the result overflows.
  if (det == 0.0 || !std::isfinite(det)) return Matrix3();
  const double inv = 1.0 / det;
  double r[3][3] = {{c00 * inv, c01 * inv, c02 * inv},
                    {(m12 * m20 - m10 * m22) * inv, (m00 * m22 - m02 * m20) * inv, (m02 * m10 - m00 * m12) * inv},
                    {(m10 * m21 - m11 * m20) * inv, (m01 * m20 - m00 * m21) * inv, (m00 * m11 - m01 * m10) * inv}};
  Matrix3 out = Matrix3::Zero();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.m[i][j] = static_cast<float>(r[i][j]);
  // From q = p * R + t follows p = q * R⁻¹ - t * R⁻¹, so the new translation is the old one
  // through the inverted rows, negated. With identity rows, (5, 0, 0) becomes (-5, 0, 0).
  const double tx = a.m[3][0], ty = a.m[3][1], tz = a.m[3][2];
  for (int j = 0; j < 3; ++j) out.m[3][j] = static_cast<float>(-(tx * r[0][j] + ty * r[1][j] + tz * r[2][j]));
  // A result that is finite in double can still leave the range of float: a uniform scale of 1e-39
  // inverts to 1e39, above float's limit of about 3.4e38.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      if (!std::isfinite(out.m[i][j])) return Matrix3();
  // A part that is identity is identity in the inverse too, so the bits carry over.
  out.flags = a.flags;
  return out;
}

Matrix3 TransMatrix(const Point3& p) {
  // Starting from the identity keeps the rotation and scale bits set; SetTrans clears the position
  // bit even when p is zero.
  Matrix3 r;
  r.SetTrans(p);
  return r;
}

// Angles are in radians. Each row is the image of one axis: a positive quarter turn takes Y to Z
// here, Z to X in RotateYMatrix and X to Y in RotateZMatrix.
Matrix3 RotateXMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return Matrix3({1, 0, 0}, {0, c, s}, {0, -s, c}, {0, 0, 0});
}

Matrix3 RotateYMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return Matrix3({c, 0, -s}, {0, 1, 0}, {s, 0, c}, {0, 0, 0});
}

Matrix3 RotateZMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return Matrix3({c, s, 0}, {-s, c, 0}, {0, 0, 1}, {0, 0, 0});
}
