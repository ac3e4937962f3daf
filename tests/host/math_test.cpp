/*
 * Pins down the conventions of the vector and matrix types: points are row vectors multiplied from
 * the left, row 3 of a matrix is the translation, and cross products are right-handed. Degenerate
 * input gives a defined result, zero when normalizing and identity when inverting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/dpoint3.h"
#include "host/matrix3.h"
#include "host/point3.h"

namespace {

TEST(Point3Test, NormalizeOfDegenerateVectorsIsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The square of 1e-30 underflows to zero in float, so this nonzero vector has a computed length
  // of 0.
  for (Point3 p : {Point3(0, 0, 0), Point3(1e-30f, 0, 0), Point3(inf, 0, 0), Point3(nan, 1, 0)}) {
    EXPECT_EQ(Normalize(p), Point3(0, 0, 0));
  }
  EXPECT_EQ(Normalize(DPoint3(0, 0, 0)), DPoint3(0, 0, 0));
  EXPECT_EQ(Normalize(Point3(3, 0, 4)), Point3(0.6f, 0, 0.8f));
}

TEST(Point3Test, CrossProductIsRightHanded) {
  EXPECT_EQ(Point3(1, 0, 0) ^ Point3(0, 1, 0), Point3(0, 0, 1));
  EXPECT_EQ(DPoint3(0, 1, 0) ^ DPoint3(0, 0, 1), DPoint3(1, 0, 0));
  EXPECT_FLOAT_EQ(DotProd(Point3(1, 2, 3), Point3(4, 5, 6)), 32.0f);
  EXPECT_FLOAT_EQ(Length(Point3(2, 3, 6)), 7.0f);
}

TEST(Matrix3Test, RecordIsFiftyTwoBytesWithRowsFirst) {
  Matrix3 m({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
  const auto* bytes = reinterpret_cast<const float*>(&m);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(bytes[i], static_cast<float>(i + 1));
  EXPECT_EQ(sizeof(Matrix3), 52u);
}

TEST(Matrix3Test, PointTimesMatrixAddsTranslationRow) {
  Matrix3 m({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {10, 20, 30});
  // 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 1) is (-2, 1, 3); the translation makes it (8, 21,
  // 33). VectorTransform leaves the translation out.
  EXPECT_EQ(Point3(1, 2, 3) * m, Point3(8, 21, 33));
  EXPECT_EQ(VectorTransform(m, Point3(1, 2, 3)), Point3(-2, 1, 3));
}

TEST(Matrix3Test, InverseUndoesAffineMatrix) {
  Matrix3 m = RotateZMatrix(0.7f) * RotateXMatrix(-0.3f) * TransMatrix({1, -2, 3});
  const Matrix3 inv = Inverse(m);
  const Point3 p(0.5f, 4, -2);
  const Point3 back = (p * m) * inv;
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  EXPECT_NEAR(back.z, p.z, 1e-5);
}

TEST(Matrix3Test, SingularOrNonFiniteInverseIsIdentity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the first matrix row 1 is twice row 0, so the determinant is zero.
  for (const Matrix3& m : {Matrix3({1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {5, 5, 5}), Matrix3::Zero(),
                           Matrix3({nan, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0})}) {
    EXPECT_TRUE(Inverse(m).IsIdentity());
  }
}

TEST(Matrix3Test, IdentityFlagsClearedBySetRow) {
  Matrix3 m;
  EXPECT_EQ(m.flags, MAT_IDENT);
  m.SetRow(3, {1, 0, 0});
  EXPECT_EQ(m.flags, ROT_IDENT | SCL_IDENT);
  // The row keeps its identity value, yet the flags go: SetRow does not compare what it writes.
  m.SetRow(0, {1, 0, 0});
  EXPECT_EQ(m.flags, 0u);
}

TEST(Matrix3Test, OrthogonalizeIsGramSchmidtInRowOrder) {
  // Row 1 loses its part along row 0, leaving (0, 3, 0), and row 2 is left with (0, 0, 5) before
  // scaling to unit length.
  Matrix3 m({2, 0, 0}, {1, 3, 0}, {1, 1, 5}, {7, 8, 9});
  m.Orthogonalize();
  EXPECT_EQ(m.GetRow(0), Point3(1, 0, 0));
  EXPECT_EQ(m.GetRow(1), Point3(0, 1, 0));
  EXPECT_EQ(m.GetRow(2), Point3(0, 0, 1));
  EXPECT_EQ(m.GetRow(3), Point3(7, 8, 9));

  // Row 1 is parallel to row 0, so nothing remains of it and it becomes zero.
  Matrix3 degenerate({1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0});
  degenerate.Orthogonalize();
  EXPECT_EQ(degenerate.GetRow(1), Point3(0, 0, 0));
  EXPECT_EQ(degenerate.GetRow(2), Point3(0, 0, 0));
}

}  // namespace
