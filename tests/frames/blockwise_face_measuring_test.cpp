// The edge blend measures each block's faces into a small ring just before the block reads
// them, instead of measuring every face into one table first (where that pays). A face's record depends on the
// mesh alone, so whichever way the faces go through the ring (forward, backward, or jumping
// about as in a mesh whose vertices are shuffled), the frames and weights come out byte for
// byte those of the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "frames/frame_passes.h"
#include "frames/vertex_corners.h"
#include "frames/weighted_edge_blend.h"
#include "host/parallel.h"
#include "surface_run.h"

namespace {

using frames_test::SameBytes;
using frames_test::SurfaceRun;

Mesh Jittered(Mesh m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
  for (Point3& p : m.verts) p += Point3(jitter(rng), jitter(rng), jitter(rng));
  return m;
}

// The faces in the opposite order: each block of vertices then reaches faces before those
// of the block before it.
Mesh FacesReversed(Mesh m) {
  std::reverse(m.faces.begin(), m.faces.end());
  return m;
}

// Vertex k of the base renumbered newIndex[k].
Mesh Renumbered(const Mesh& base, const std::vector<DWORD>& newIndex) {
  Mesh m = base;
  for (int k = 0; k < base.getNumVerts(); ++k) m.verts[newIndex[static_cast<size_t>(k)]] = base.verts[k];
  for (Face& face : m.faces)
    for (DWORD& v : face.v) v = newIndex[v];
  return m;
}

// The vertices renumbered at random: a block's corners lie far apart in the face list.
Mesh VerticesShuffled(const Mesh& base, unsigned seed) {
  std::vector<DWORD> newIndex(static_cast<size_t>(base.getNumVerts()));
  std::iota(newIndex.begin(), newIndex.end(), 0u);
  std::shuffle(newIndex.begin(), newIndex.end(), std::mt19937(seed));
  return Renumbered(base, newIndex);
}

// The even rows of an nx-wide grid numbered first, then the odd ones: the blocks go forward
// through the faces to the end, then start again from the first faces, long since passed.
Mesh RowsInterleaved(const Mesh& base, int nx) {
  const int rows = base.getNumVerts() / nx;
  std::vector<DWORD> newIndex(static_cast<size_t>(base.getNumVerts()));
  for (int k = 0; k < base.getNumVerts(); ++k) {
    const int row = k / nx;
    const int newRow = row % 2 == 0 ? row / 2 : (rows + 1) / 2 + row / 2;
    newIndex[static_cast<size_t>(k)] = static_cast<DWORD>(newRow * nx + k % nx);
  }
  return Renumbered(base, newIndex);
}

// A grid whose middle vertex is the hub of a fan of extra faces appended at the end of the
// face list (more corners than the blend steps through lane by lane, the span of its block
// reaching from the grid's middle to its end).
Mesh GridWithHub() {
  Mesh m = Jittered(frames_test::BumpedGrid(100, 60), 3);
  const int grid = m.getNumFaces();
  const DWORD hub = static_cast<DWORD>(m.getNumVerts() / 2);
  constexpr int kSpokes = 30;
  m.setNumFaces(grid + kSpokes);
  for (int k = 0; k < kSpokes; ++k) {
    Face& face = m.faces[grid + k];
    face.v[0] = hub;
    face.v[1] = static_cast<DWORD>(7 * k);
    face.v[2] = static_cast<DWORD>(7 * k + 3);
  }
  return m;
}

struct MeshCase {
  std::string name;
  Mesh mesh;
};

std::vector<MeshCase> Meshes() {
  const Mesh bumps = Jittered(frames_test::BumpedGrid(90, 70), 11);
  return {{"grid", bumps},
          {"faces reversed", FacesReversed(bumps)},
          {"vertices shuffled", VerticesShuffled(bumps, 5)},
          // 64 wide: no block holds the ends of both halves, whose span would make the ring hold everything
          {"rows interleaved", RowsInterleaved(Jittered(frames_test::BumpedGrid(kFaceSpanBlock, 70), 13), kFaceSpanBlock)},
          {"grid with a hub", GridWithHub()}};
}

// Each mesh blended both ways, whichever the blend would choose for it.
struct PathForced {
  explicit PathForced(FaceRecordPath path) { ForceFaceRecordPath(path); }
  ~PathForced() { ForceFaceRecordPath(FaceRecordPath::kChosen); }
};

// Two runs of one setting: the first fills the weights, the second reuses them on the mesh
// moved, so both the refilling and the reusing blend are compared.
struct RefillAndReuse {
  SurfaceRun run;
  Tab<Matrix3> refilledU;
  void Run(const Mesh& mesh, const Mesh& moved, const SurfaceSettings& settings) {
    run.Run(mesh, settings);
    refilledU = run.u;
    run.Run(moved, settings);
  }
};

void ExpectSameRuns(const RefillAndReuse& blockwise, const RefillAndReuse& whole) {
  EXPECT_TRUE(SameBytes(blockwise.refilledU, whole.refilledU));
  EXPECT_TRUE(SameBytes(blockwise.run.u, whole.run.u));
  EXPECT_TRUE(SameBytes(blockwise.run.v, whole.run.v));
  for (auto table : {&SurfaceRun::a1, &SurfaceRun::a2, &SurfaceRun::b2, &SurfaceRun::b1})
    EXPECT_TRUE(SameBytes(blockwise.run.*table, whole.run.*table));
}

class BlockwiseFaceMeasuring : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { SetParallelThreads(GetParam()); }
  void TearDown() override { SetParallelThreads(0); }
};

TEST_P(BlockwiseFaceMeasuring, WholeMeshFramesMatchTheWholeFaceTable) {
  for (const MeshCase& c : Meshes()) {
    ASSERT_GT(c.mesh.getNumVerts(), 2 * kParallelGrain);
    const Mesh moved = Jittered(c.mesh, 17);
    for (int weighted : {0, 1})
      for (int orthogonalize : {0, 1}) {
        SCOPED_TRACE(testing::Message() << c.name << ", weighted " << weighted << ", orthogonalize " << orthogonalize);
        SurfaceSettings settings;
        settings.doWeightedNorms = weighted;
        settings.orthogonalize = orthogonalize;
        RefillAndReuse blockwise, whole;
        {
          const PathForced forced(FaceRecordPath::kWindows);
          blockwise.Run(c.mesh, moved, settings);
        }
        {
          const PathForced forced(FaceRecordPath::kWholeTable);
          whole.Run(c.mesh, moved, settings);
        }
        ExpectSameRuns(blockwise, whole);
      }
  }
}

// The listed vertices' blend reads the faces of its face list by their position in it.
TEST_P(BlockwiseFaceMeasuring, ListedVertexFramesMatchTheWholeFaceTable) {
  for (const MeshCase& c : Meshes()) {
    Tab<int32_t> limit;
    for (int v = c.mesh.getNumVerts() - 1; v >= 0; v -= 3) limit.Append(v);  // a descending third of them
    for (int orthogonalize : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << ", orthogonalize " << orthogonalize);
      Tab<double> weights[2][4];
      Tab<int32_t> faceList[2];
      Tab<Matrix3> u[2], v[2];
      for (int whole : {0, 1}) {
        const PathForced forced(whole == 1 ? FaceRecordPath::kWholeTable : FaceRecordPath::kWindows);
        Tab<double>* w = weights[whole];
        const ListedVertices listed{limit, faceList[whole], 1, 0};
        WeightedEdgeBlend(c.mesh, 0, {1, 1, orthogonalize}, {w[0], w[1], w[2], w[3]}, u[whole], v[whole], &listed);
      }
      EXPECT_TRUE(SameBytes(u[0], u[1]));
      EXPECT_TRUE(SameBytes(v[0], v[1]));
      for (int k = 0; k < 4; ++k) EXPECT_TRUE(SameBytes(weights[0][k], weights[1][k]));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, BlockwiseFaceMeasuring, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? "OneThread" : "AllThreads"; });

}  // namespace
