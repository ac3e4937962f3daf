/*
 * Runs the surface algorithms end to end and checks the tables they leave: two of frames, four of
 * blend weights and two of up-edge choices. A SurfaceRun keeps its tables between calls, so
 * running the same object again exercises reuse, while a new object measures the mesh afresh; many
 * tests compare the two byte for byte. Records hold inverted frames, so tests invert a record to
 * read its tangent and normal rows, or multiply a direction by it to see where that lands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "frames/surface_algorithm.h"
#include "frames/weighted_edge_blend.h"
#include "host/listener.h"
#include "support/mesh_fixtures.h"
#include "surface_run.h"

namespace {

using frames_test::Algorithm;
using frames_test::AllFinite;
using frames_test::BumpedGrid;
using frames_test::SameBytes;
using frames_test::SurfaceRun;

void ExpectNear(const Point3& a, const Point3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// True for an empty table as well, so the callers' checks on the count of u matter.
bool AllIdentity(const Tab<Matrix3>& table) {
  for (const Matrix3& m : table)
    if (!m.IsIdentity()) return false;
  return true;
}

TEST(SurfaceAlgorithmsTest, MapGradientOnTheFlatSquareStoresTheInverseTangentFrames) {
  SurfaceRun run;
  run.Run(fixtures::FlatSquare(), Algorithm(kMapGradient));
  ASSERT_EQ(run.u.Count(), 4);
  ASSERT_EQ(run.v.Count(), 4);
  // Both frames are symmetric, so each record (the transpose) has the frame's own rows.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(run.u[i], Matrix3({0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0})) << i;
    EXPECT_EQ(run.v[i], Matrix3({1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 0})) << i;
    // A direction multiplied by the record is expressed in the frame's axes, so the vertex normal
    // must land on the third one.
    EXPECT_EQ(Point3(0, 0, 1) * run.u[i], Point3(0, 0, 1));
  }
}

TEST(SurfaceAlgorithmsTest, MapAlgorithmsGiveIdentityAndTheListenerLineWithTooFewTextureVertices) {
  for (int algorithm : {kMapGradient, kMapGradientRaw}) {
    Mesh sq = fixtures::FlatSquare();
    sq.setNumMapVerts(1, 3);
    // The count of channel 1 decides, whichever channel is read.
    sq.setMapSupport(2);
    // Channel 2 has a map vertex for each of the four mesh vertices, so only the three of channel
    // 1 can trigger the message.
    sq.setNumMapVerts(2, 4);
    SurfaceSettings s = Algorithm(algorithm);
    s.mapChannel = 2;
    // Cleared for each algorithm, or the second pass would read the first one's line as well.
    the_listener->edit_stream->Clear();
    SurfaceRun run;
    run.Run(sq, s);
    // The exact match also requires a single line per run, although two tables are filled.
    EXPECT_EQ(the_listener->edit_stream->Text(), L"num Tverts not enough...\n") << algorithm;
    EXPECT_EQ(run.u.Count(), 4);
    EXPECT_TRUE(AllIdentity(run.u));
    EXPECT_TRUE(AllIdentity(run.v));
  }
  the_listener->edit_stream->Clear();
}

TEST(SurfaceAlgorithmsTest, ThreeAlgorithmsFillTwoIdenticalTables) {
  const Mesh mesh = fixtures::Cylinder(7, 4, 1.5f, 2.0f);
  // The int{} conversions give the list one element type beside the literal 7, which stands for a
  // value that names no algorithm of its own.
  for (int algorithm : {int{kIndexGradient}, int{kWeightedEdgeBlend}, int{kEdgeClosestToUp}, 7}) {
    for (int orthogonalize : {0, 1}) {
      SurfaceRun run;
      SurfaceSettings s = Algorithm(algorithm);
      s.orthogonalize = orthogonalize;
      run.Run(mesh, s);
      EXPECT_EQ(run.u.Count(), mesh.getNumVerts());
      // Two tables full of identities would be equal too, so that case is ruled out before
      // comparing them.
      EXPECT_FALSE(AllIdentity(run.u)) << algorithm;
      EXPECT_TRUE(SameBytes(run.u, run.v)) << algorithm;
    }
  }
}

TEST(SurfaceAlgorithmsTest, WeightedEdgeBlendReuseReproducesTheRefillRunBitForBit) {
  const Mesh mesh = BumpedGrid(6, 5);
  for (int orthogonalize : {0, 1}) {
    SurfaceRun run;
    SurfaceSettings s = Algorithm(kWeightedEdgeBlend);
    s.orthogonalize = orthogonalize;
    run.Run(mesh, s);  // empty cache: refill mode
    const int corners = 3 * mesh.getNumFaces();
    ASSERT_EQ(run.a1.Count(), corners);
    ASSERT_EQ(run.a2.Count(), corners);
    ASSERT_EQ(run.b2.Count(), corners);
    ASSERT_EQ(run.b1.Count(), corners);
    // Taken before the second run, which works on the same members.
    const Tab<Matrix3> refillU = run.u;
    const Tab<double> a1 = run.a1, a2 = run.a2, b2 = run.b2, b1 = run.b1;
    run.Run(mesh, s);  // reuse mode
    // The shape has not changed, so the stored weights are the ones a refill would measure and
    // even the last bit must agree.
    EXPECT_TRUE(SameBytes(run.u, refillU));
    EXPECT_TRUE(SameBytes(run.a1, a1) && SameBytes(run.a2, a2) && SameBytes(run.b2, b2) && SameBytes(run.b1, b1));
  }
}

TEST(SurfaceAlgorithmsTest, WeightedEdgeBlendReusesStoredWeightsOnAnotherShape) {
  const Mesh mesh = BumpedGrid(6, 5);
  Mesh squashed = mesh;
  // Uneven scaling plus a shear, so edge angles change and not just sizes: (1, 1, 1) becomes (1.7,
  // 0.8, 2). The faces stay as they are, so the stored tables still have three weights per face
  // and qualify for reuse.
  for (Point3& p : squashed.verts) p = {p.x * 1.7f, p.y * 0.6f + 0.2f * p.x, p.z * 2.0f};
  SurfaceRun cached;
  cached.Run(mesh, Algorithm(kWeightedEdgeBlend));
  const Tab<double> a2 = cached.a2;
  cached.Run(squashed, Algorithm(kWeightedEdgeBlend));
  SurfaceRun fresh;
  fresh.Run(squashed, Algorithm(kWeightedEdgeBlend));
  // The weights of the first shape are applied unchanged, so the frames differ from a run
  // that measured the squashed shape's own weights.
  EXPECT_TRUE(SameBytes(cached.a2, a2));
  EXPECT_FALSE(SameBytes(cached.u, fresh.u));
  // Asking for a refill measures the current shape.
  SurfaceSettings refill = Algorithm(kWeightedEdgeBlend);
  // Forces new weights even though the stored tables have the right size.
  refill.refillWeights = 1;
  cached.Run(squashed, refill);
  // Matching a fresh run shows that nothing of the first shape's weights survives the refill.
  EXPECT_TRUE(SameBytes(cached.u, fresh.u));
  EXPECT_TRUE(SameBytes(cached.a2, fresh.a2));
}

TEST(SurfaceAlgorithmsTest, WeightedEdgeBlendRefillsTablesThatDoNotCoverTheMesh) {
  const Mesh small = fixtures::Grid(3, 3);
  const Mesh large = BumpedGrid(5, 4);
  SurfaceRun run;
  run.Run(small, Algorithm(kWeightedEdgeBlend));
  ASSERT_EQ(run.a1.Count(), 3 * small.getNumFaces());
  // The tables now disagree with each other as well as with the larger mesh used next.
  run.b1.SetCount(2);  // one table shorter than the others
  run.Run(large, Algorithm(kWeightedEdgeBlend));
  EXPECT_EQ(run.a1.Count(), 3 * large.getNumFaces());
  EXPECT_EQ(run.b1.Count(), 3 * large.getNumFaces());
  SurfaceRun fresh;
  fresh.Run(large, Algorithm(kWeightedEdgeBlend));
  // The right sizes alone could hide old weights; equal frames show that the values were measured
  // anew.
  EXPECT_TRUE(SameBytes(run.u, fresh.u));
}

TEST(SurfaceAlgorithmsTest, WeightedEdgeBlendOrthogonalizeUsesOnlyTangentB) {
  const Mesh mesh = BumpedGrid(5, 5);
  SurfaceRun raw, ortho;
  SurfaceSettings s = Algorithm(kWeightedEdgeBlend);
  s.orthogonalize = 0;
  raw.Run(mesh, s);
  s.orthogonalize = 1;
  ortho.Run(mesh, s);
  int nonOrthogonal = 0;
  for (int i = 0; i < mesh.getNumVerts(); ++i) {
    // Inverting the record gives back the frame, with the tangents in rows 0 and 1 and the normal
    // in row 2.
    const Matrix3 fr = Inverse(raw.u[i]);
    const Matrix3 fo = Inverse(ortho.u[i]);
    const Point3 n = fr.GetRow(2), tb = fr.GetRow(1);
    // The raw record holds (tangentA, tangentB, normal) as they are.
    EXPECT_NEAR(Length(fr.GetRow(0)), 1.0f, 1e-5f);
    // Counts vertices whose two tangents are visibly not perpendicular, so the check after the
    // loop can show that the switch had something to correct.
    if (std::fabs(DotProd(fr.GetRow(0), tb)) > 1e-3f) ++nonOrthogonal;
    // The orthogonalised one is BuildTangentFrame(normal, tangentB).
    const Point3 tPerp = Normalize(tb - n * DotProd(tb, n));
    ExpectNear(fo.GetRow(2), n, 1e-5f);
    ExpectNear(fo.GetRow(1), -tPerp, 1e-4f);
    ExpectNear(fo.GetRow(0), tPerp ^ n, 1e-4f);
  }
  EXPECT_GT(nonOrthogonal, 0);
}

TEST(SurfaceAlgorithmsTest, MapGradientRawTablesDifferOnSkewedMapping) {
  Mesh mesh = fixtures::Grid(4, 4);
  for (int i = 0; i < mesh.getNumMapVerts(1); ++i) {
    UVVert& t = mesh.mapVerts(1)[i];
    // Lines of constant U now slant across the grid while those of constant V stay put, so the V
    // direction turns and the U direction does not.
    t.x += 0.6f * t.y;  // U and V gradients at 60-odd degrees
  }
  SurfaceRun run;
  run.Run(mesh, Algorithm(kMapGradientRaw));
  for (int i = 0; i < mesh.getNumVerts(); ++i) {
    // Unlike the algorithms that fill both tables alike, this one keeps the orthogonalised frame
    // in u and the unaltered gradients in v.
    EXPECT_NE(run.u[i], run.v[i]) << i;
    const Matrix3 orthogonal = Inverse(run.u[i]);
    const Matrix3 raw = Inverse(run.v[i]);
    EXPECT_NEAR(DotProd(orthogonal.GetRow(0), orthogonal.GetRow(1)), 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(DotProd(raw.GetRow(0), raw.GetRow(1))), 0.1f);
    ExpectNear(raw.GetRow(2), {0, 0, 1}, 1e-6f);
  }
  // With perpendicular gradients the host orthogonalisation changes nothing.
  SurfaceRun square;
  square.Run(fixtures::Grid(4, 4), Algorithm(kMapGradientRaw));
  // Compared exactly: orthogonalising rows that are already perpendicular must not bring in
  // rounding.
  for (int i = 0; i < square.u.Count(); ++i) EXPECT_EQ(square.u[i], square.v[i]);
}

TEST(SurfaceAlgorithmsTest, EdgeClosestToUpChoosesTheNeighbourAboveAndTopRowGoesSideways) {
  const int nx = 4, ny = 3;
  const Mesh grid = fixtures::Grid(nx, ny);
  SurfaceRun run;
  run.Run(grid, Algorithm(kEdgeClosestToUp));
  // The two tables run in parallel: entry v names a vertex and the neighbour its chosen edge leads
  // to.
  ASSERT_EQ(run.upVertex.Count(), nx * ny);
  ASSERT_EQ(run.upNeighbour.Count(), nx * ny);
  for (int v = 0; v < nx * ny; ++v) {
    EXPECT_EQ(run.upVertex[v], v);
    // Vertices are numbered row by row from the bottom. With four per row, vertex 5 expects 9
    // above it; 8 to 11 form the top row, where 8 expects 9 and 11 expects 10.
    const bool topRow = v / nx == ny - 1;
    if (!topRow) {
      EXPECT_EQ(run.upNeighbour[v], v + nx) << v;
      // Row 0 of the frame runs toward the neighbour above.
      ExpectNear(Point3(0, 1, 0) * run.u[v], {1, 0, 0}, 1e-6f);
    } else {
      // Sideways (score 0) beats every downward edge; the first found is kept: the left
      // neighbour, or the right one at the row's start.
      EXPECT_EQ(run.upNeighbour[v], v % nx == 0 ? v + 1 : v - 1) << v;
    }
  }
}

TEST(SurfaceAlgorithmsTest, EdgeClosestToUpReusesItsChoiceAndAnyOtherValueActsAsFive) {
  const Mesh mesh = BumpedGrid(5, 4);
  SurfaceRun five;
  five.Run(mesh, Algorithm(kEdgeClosestToUp));
  // Values past either end of the known range, negative ones included, take the same path as
  // kEdgeClosestToUp.
  for (int algorithm : {7, -1, 100}) {
    SurfaceRun other;
    other.Run(mesh, Algorithm(algorithm));
    EXPECT_TRUE(SameBytes(other.u, five.u)) << algorithm;
    EXPECT_TRUE(SameBytes(other.upVertex, five.upVertex));
    EXPECT_TRUE(SameBytes(other.upNeighbour, five.upNeighbour));
  }
  // A stored choice is kept even where the up axis would now choose another edge.
  SurfaceSettings sideways = Algorithm(kEdgeClosestToUp);
  // Makes x the up axis, which favours other edges than the first run did.
  sideways.upVector = 2;
  const Tab<int32_t> neighbours = five.upNeighbour;
  five.Run(mesh, sideways);
  EXPECT_TRUE(SameBytes(five.upNeighbour, neighbours));
  SurfaceRun fresh;
  fresh.Run(mesh, sideways);
  // Without this check the kept choice could be a coincidence: a run with no stored choice does
  // pick other edges for the new axis.
  EXPECT_FALSE(SameBytes(fresh.upNeighbour, neighbours));
}

TEST(SurfaceAlgorithmsTest, EdgeClosestToUpSurvivesStoredChoicesOutsideTheMesh) {
  const Mesh mesh = fixtures::Grid(3, 3);
  SurfaceRun run;
  // Only the first two entries form usable edges, 0 -> 3 and 1 -> 4. The third names vertex -5,
  // and the last two have no neighbour entry.
  run.upVertex = {0, 1, -5, 3, 900};  // short, with entries outside the mesh
  run.upNeighbour = {3, 4, 5};
  run.Run(mesh, Algorithm(kEdgeClosestToUp));
  EXPECT_EQ(run.u.Count(), 9);
  EXPECT_TRUE(AllFinite(run.u));
  ExpectNear(Point3(0, 1, 0) * run.u[0], {1, 0, 0}, 1e-6f);  // edge 0 -> 3 is kept
  // Tables of the wrong length are not rebuilt here, unlike the blend weights, so vertices without
  // a usable stored edge get the identity.
  for (int v = 2; v < 9; ++v) EXPECT_TRUE(run.u[v].IsIdentity()) << v;
}

}  // namespace
