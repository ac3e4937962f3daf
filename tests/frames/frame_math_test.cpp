/*
 * Pins the geometry helpers that the frame builders share, from map gradients and vertex normals
 * to corner angles, tangent sums and stored frames. Inputs are small enough to work out by hand,
 * so many results are compared exactly; tolerances appear where roots or random input bring
 * rounding. A frame is built from a normal and a tangent, then StoreFrame keeps its inverse, or
 * the identity when the frame is singular. The last test reads the shared listener's text, so it
 * clears that stream before and after.
 */
#include "frames/frame_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/listener.h"
#include "support/mesh_fixtures.h"

namespace {

constexpr float kPi = 3.14159265358979f;

void ExpectNear(const Point3& a, const Point3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Compares exactly and includes row 3, so a frame that picked up a translation fails too.
void ExpectRows(const Matrix3& m, const Point3& r0, const Point3& r1, const Point3& r2) {
  EXPECT_EQ(m.GetRow(0), r0);
  EXPECT_EQ(m.GetRow(1), r1);
  EXPECT_EQ(m.GetRow(2), r2);
  EXPECT_EQ(m.GetRow(3), Point3(0, 0, 0));
}

TEST(FrameMathTest, FlatSquareGradientsNormalAndTangentFrames) {
  const Mesh sq = fixtures::FlatSquare();
  for (const Face& f : sq.faces) {
    Point3 uDir, vDir;
    // The map vertices are looked up with the mesh face's own indices, which works only while the
    // fixture numbers both alike.
    TriangleMapGradients(sq.verts[f.v[0]], sq.verts[f.v[1]], sq.verts[f.v[2]], sq.mapVerts(1)[f.v[0]], sq.mapVerts(1)[f.v[1]],
                         sq.mapVerts(1)[f.v[2]], uDir, vDir);
    EXPECT_EQ(uDir, Point3(1, 0, 0));
    EXPECT_EQ(vDir, Point3(0, 1, 0));
  }
  // The faces all point along +z, so weighting by corner angle changes the length of each sum but
  // not its direction.
  for (bool weighted : {false, true}) {
    std::vector<Point3> normals;
    VertexNormals(sq, 4, weighted, normals);
    ASSERT_EQ(normals.size(), 4u);
    for (const Point3& n : normals) EXPECT_EQ(n, Point3(0, 0, 1));
  }
  const Matrix3 fromU = BuildTangentFrame({0, 0, 1}, {1, 0, 0});
  // Row 1 is the negated tangent and row 0 the tangent crossed with the normal: (1,0,0) x (0,0,1)
  // = (0,-1,0).
  ExpectRows(fromU, {0, -1, 0}, {-1, 0, 0}, {0, 0, 1});
  const Matrix3 fromV = BuildTangentFrame({0, 0, 1}, {0, 1, 0});
  ExpectRows(fromV, {1, 0, 0}, {0, -1, 0}, {0, 0, 1});
  EXPECT_EQ(fromU.flags, 0u);
  EXPECT_EQ(fromV.flags, 0u);
}

TEST(FrameMathTest, SharedUGivesZeroVDirButDefinedUDir) {
  const Point3 p0{0, 0, 0}, p1{2, 0, 0}, p2{0, 1, 0};
  Point3 uDir, vDir;
  TriangleMapGradients(p0, p1, p2, {0.5f, 0.0f, 0}, {0.5f, 1.0f, 0}, {0.5f, 0.25f, 0}, uDir, vDir);
  // The V direction is the one that holds U constant, so it needs a U spread. With U at 0.5 on all
  // corners there is none, while V still spreads and gives the U direction.
  EXPECT_EQ(vDir, Point3(0, 0, 0));
  EXPECT_NEAR(Length(uDir), 1.0f, 1e-6f);

  TriangleMapGradients(p0, p1, p2, {0.0f, 0.3f, 0}, {1.0f, 0.3f, 0}, {0.4f, 0.3f, 0}, uDir, vDir);
  EXPECT_EQ(uDir, Point3(0, 0, 0));
  EXPECT_NEAR(Length(vDir), 1.0f, 1e-6f);
}

TEST(FrameMathTest, SpreadThresholdIsOneTenMillionthExactly) {
  const Point3 p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 1, 0};
  const float atThreshold = 1.0e-7f;
  // The nearest float below the threshold, so the two calls differ by the smallest possible step.
  const float below = std::nextafter(atThreshold, 0.0f);
  Point3 uDir, vDir;
  // U spread exactly at the threshold: 1e-7 > spread is false, so vDir is computed.
  TriangleMapGradients(p0, p1, p2, {0, 0, 0}, {atThreshold, 0, 0}, {0, 1, 0}, uDir, vDir);
  EXPECT_NE(vDir, Point3(0, 0, 0));
  TriangleMapGradients(p0, p1, p2, {0, 0, 0}, {below, 0, 0}, {0, 1, 0}, uDir, vDir);
  EXPECT_EQ(vDir, Point3(0, 0, 0));
  // Each spread gates its own direction: U is too flat here, but V still spans 1 and yields the U
  // direction.
  EXPECT_NE(uDir, Point3(0, 0, 0));
}

// On random triangles with an affine map, V stays constant along uDir while U grows, and U
// stays constant along vDir while V grows, whichever corner order the ordering meets.
TEST(FrameMathTest, GradientsFollowTheMapOnRandomTriangles) {
  // A fixed seed repeats the same triangles on each run, so a failure can be reproduced.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  for (int i = 0; i < 500; ++i) {
    const Point3 p[3] = {{d(rng), d(rng), d(rng)}, {d(rng), d(rng), d(rng)}, {d(rng), d(rng), d(rng)}};
    const Point3 t[3] = {{d(rng), d(rng), 0}, {d(rng), d(rng), 0}, {d(rng), d(rng), 0}};
    // Skip near-degenerate cases where float error dominates.
    const Point3 e1 = p[1] - p[0], e2 = p[2] - p[0];
    // The cross product's length is twice the triangle's area, so the 0.05 cut drops triangles
    // smaller than 0.025. The same factor applies to the map triangle.
    const float area = Length(e1 ^ e2);
    const float uvArea = std::fabs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y));
    if (area < 0.05f || uvArea < 0.05f) continue;
    Point3 uDir, vDir;
    TriangleMapGradients(p[0], p[1], p[2], t[0], t[1], t[2], uDir, vDir);
    // Derivatives of U and V along a direction w in the triangle's plane, from the 2x2 system.
    const float g11 = DotProd(e1, e1), g12 = DotProd(e1, e2), g22 = DotProd(e2, e2);
    // Equals the squared length of e1 x e2, so after the cut above it is at least about 0.0025 and
    // can be divided by.
    const float det = g11 * g22 - g12 * g12;
    // Solves w = a*e1 + b*e2 from the two dot products, then applies a and b to the map
    // differences along those edges; coord 0 is U and 1 is V. With perpendicular unit edges and w
    // = e1, a = 1 and b = 0, which leaves t[1] - t[0].
    auto derivative = [&](const Point3& w, int coord) {
      const float b1 = DotProd(w, e1), b2 = DotProd(w, e2);
      const float a = (g22 * b1 - g12 * b2) / det, b = (g11 * b2 - g12 * b1) / det;
      return a * (t[1][coord] - t[0][coord]) + b * (t[2][coord] - t[0][coord]);
    };
    EXPECT_NEAR(derivative(uDir, 1), 0.0f, 2e-3f);
    EXPECT_GT(derivative(uDir, 0), 0.0f);
    EXPECT_NEAR(derivative(vDir, 0), 0.0f, 2e-3f);
    EXPECT_GT(derivative(vDir, 1), 0.0f);
  }
}

TEST(FrameMathTest, WeightedNormalsCountEachFaceByItsCornerAngle) {
  // Vertex 0 is shared by a face with normal +z and a 90 degree corner and a face with
  // normal +y and a 45 degree corner; vertex 5 is used by no face.
  Mesh m;
  // Vertex 0 is never assigned, and the expected angles need it at the origin.
  m.setNumVerts(6);
  m.verts[1] = {1, 0, 0};
  m.verts[2] = {0, 1, 0};
  m.verts[3] = {0, 0, 1};
  m.verts[4] = {1, 0, 1};
  m.setNumFaces(2);
  m.faces[0].setVerts(0, 1, 2);
  m.faces[1].setVerts(0, 3, 4);
  std::vector<Point3> plain, weighted;
  VertexNormals(m, 6, false, plain);
  VertexNormals(m, 6, true, weighted);
  const float r = 1.0f / std::sqrt(2.0f);
  ExpectNear(plain[0], {0, r, r}, 1e-6f);
  // The +y face adds pi/4 and the +z face pi/2, so the normal leans toward z, about (0, 0.45,
  // 0.89), where the plain sum lies halfway.
  ExpectNear(weighted[0], Normalize(Point3(0, kPi / 4, kPi / 2)), 1e-6f);
  // The empty sum must stay zero through normalisation instead of becoming NaN.
  EXPECT_EQ(plain[5], Point3(0, 0, 0));
  EXPECT_EQ(weighted[5], Point3(0, 0, 0));
}

TEST(FrameMathTest, CornerAnglesAreClampedAndFinite) {
  const Point3 right[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_FLOAT_EQ(CornerAngle(right, 0), kPi / 2);
  EXPECT_FLOAT_EQ(CornerAngle(right, 1), kPi / 4);
  EXPECT_FLOAT_EQ(CornerAngle(right, 2), kPi / 4);
  // Collinear corners whose unit vectors round to a cosine just above 1.
  const Point3 line[3] = {{0, 0, 0}, {0.3f, 0.3f, 0.3f}, {0.7f, 0.7f, 0.7f}};
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(CornerAngle(line, k)));
  // The tolerance is wide because arc cosine is steep near 1: a cosine one float step below 1
  // already gives an angle of about 3.5e-4.
  EXPECT_NEAR(CornerAngle(line, 0), 0.0f, 1e-3f);
  // A zero-length side normalises to zero: the angle of a zero cosine.
  const Point3 pinched[3] = {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}};
  EXPECT_FLOAT_EQ(CornerAngle(pinched, 0), kPi / 2);
}

TEST(FrameMathTest, FirstTangentContributionIsScaledBy099) {
  Point3 acc(0, 0, 0);
  // A zero contribution leaves the sum at zero, so the next one still counts as the first and gets
  // the 0.99.
  AccumulateTangent(acc, {0, 0, 0});
  EXPECT_EQ(acc, Point3(0, 0, 0));
  AccumulateTangent(acc, {1, 2, 0});
  EXPECT_EQ(acc, Point3(0.99f, 2.0f * 0.99f, 0));
  // The sum is no longer zero, so this one is added at full weight.
  AccumulateTangent(acc, {1, 0, 0});
  EXPECT_EQ(acc, Point3(0.99f + 1.0f, 2.0f * 0.99f, 0));
}

TEST(FrameMathTest, StoredOrthonormalRecordInvertsToIdentityAndMapsNormalToZ) {
  const Point3 n = Normalize(Point3(1, 2, 3));
  // The tangent is not perpendicular to the normal (their dot product is about -0.08), so the
  // builder has to remove the part along the normal.
  const Matrix3 frame = BuildTangentFrame(n, {0.2f, -1.0f, 0.5f});
  // Orthonormal with row0 x row1 = -row2.
  ExpectNear(frame.GetRow(0) ^ frame.GetRow(1), -n, 1e-6f);
  EXPECT_NEAR(DotProd(frame.GetRow(0), frame.GetRow(1)), 0.0f, 1e-6f);
  Tab<Matrix3> table;
  table.SetCount(1);
  StoreFrame(table, 0, frame);
  const Matrix3 product = table[0] * Inverse(table[0]);
  for (int r = 0; r < 4; ++r) ExpectNear(product.GetRow(r), Matrix3().GetRow(r), 1e-6f);
  ExpectNear(n * table[0], {0, 0, 1}, 1e-6f);
}

TEST(FrameMathTest, DegenerateTangentFramesStoreAsIdentity) {
  const Point3 n{0, 0, 1};
  // Once the part along the normal is removed, nothing is left of these tangents, so the frame has
  // no inverse to store.
  for (const Point3& t : {n, n * 3.0f, Point3(0, 0, 0)}) {
    Tab<Matrix3> table;
    table.SetCount(1);
    StoreFrame(table, 0, BuildTangentFrame(n, t));
    EXPECT_TRUE(table[0].IsIdentity());
  }
  Tab<Matrix3> table;
  table.SetCount(1);
  // Here the tangent is sound but the normal is zero, which empties row 2 and, through the cross
  // product, row 0.
  StoreFrame(table, 0, BuildTangentFrame({0, 0, 0}, {1, 0, 0}));
  EXPECT_TRUE(table[0].IsIdentity());
}

// 1 selects y and 2 selects x; other values, negative ones included, fall back to z.
TEST(FrameMathTest, UpAxisByUpVector) {
  const struct {
    int upVector;
    Point3 axis;
  } cases[] = {{1, {0, 1, 0}}, {2, {1, 0, 0}}, {0, {0, 0, 1}}, {3, {0, 0, 1}}, {-4, {0, 0, 1}}};
  for (const auto& c : cases) EXPECT_EQ(UpAxis(c.upVector), c.axis) << c.upVector;
}

TEST(FrameMathTest, TooFewTextureVerticesIsReportedAlways) {
  Mesh sq = fixtures::FlatSquare();
  // The listener is global, so text left by an earlier test would break the exact comparison
  // below.
  the_listener->edit_stream->Clear();
  EXPECT_TRUE(MapCoordinatesSufficient(sq));
  // Three map vertices for four mesh vertices is one too few.
  sq.setNumMapVerts(1, 3);
  EXPECT_FALSE(MapCoordinatesSufficient(sq));
  // An exact match also shows that the earlier, sufficient call wrote nothing.
  EXPECT_EQ(the_listener->edit_stream->Text(), L"num Tverts not enough...\n");
  the_listener->edit_stream->Clear();
}

}  // namespace
