// End-to-end bakes through the built kelvane tool.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/io/obj_reader.h"
#include "cli_scene_fixture.h"
#include "host/matrix3.h"
#include "pointcache/point_cache_reader.h"

using nlohmann::json;

namespace cli_test {
namespace {

// Offsets in eighths, exactly representable, different per vertex.
std::vector<Point3> Offsets(int n) {
  std::vector<Point3> d;
  // Vertex 4 gets (0.125, -0.5, 0.5). The remainders by 3, 2 and 5 repeat together only after 30
  // vertices, more than the grids here have, and y is never 0, so every vertex moves.
  for (int v = 0; v < n; ++v)
    d.push_back(
        {0.125f * static_cast<float>(v % 3), -0.5f + 0.25f * static_cast<float>(v % 2), 0.125f * static_cast<float>(v % 5)});
  return d;
}

// Walks a, so d needs at least as many entries. The default weight of 1 gives the full target
// shape.
std::vector<Point3> Added(const std::vector<Point3>& a, const std::vector<Point3>& d, float w = 1.0f) {
  std::vector<Point3> out = a;
  for (size_t v = 0; v < a.size(); ++v) out[v] += d[v] * w;
  return out;
}

// A rigid motion per frame: turns about z and x, then moves.
Matrix3 Rigid(int frame) {
  // Frame 0 has zero angles and no move, so the first animation sample is the rest pose.
  const float f = static_cast<float>(frame);
  // Points are row vectors multiplied from the left, so the factors apply in reading order. The
  // move comes last and is not turned: frame 2 turns by 0.7 and 0.4, then adds (1, -0.5, 1.5).
  return RotateZMatrix(0.35f * f) * RotateXMatrix(0.2f * f) * TransMatrix({0.5f * f, -0.25f * f, 0.75f * f});
}

std::vector<Point3> Moved(const std::vector<Point3>& p, const Matrix3& tm) {
  std::vector<Point3> out;
  for (const Point3& q : p) out.push_back(q * tm);
  return out;
}

// Keeps the rest and sculpted positions beside the files it writes, so a test can work out the
// expected result without asking the tool.
class CliBake : public CliSceneTest {
 protected:
  // The cylinder, its sculpt, and a rigid animation of the cylinder over `frames` frames.
  void WriteRigidScene(int frames) {
    const PolyMeshData cyl = CylinderMesh(12, 7, 1.0f, 3.0f);
    base = cyl.positions;
    sculpt = base;
    for (size_t v = 0; v < sculpt.size(); ++v) {
      // z is dropped before normalizing, so the direction points straight away from the cylinder's
      // axis.
      const Point3 radial = Normalize({base[v].x, base[v].y, 0});
      // The bump is strongest at z 1.5 and uneven around the axis: there it is 0.45 at x 1 but
      // 0.15 at x -1. A result turned about the axis therefore cannot pass for the right one.
      const float bump = 0.3f * std::exp(-std::pow(base[v].z - 1.5f, 2.0f)) * (1.0f + 0.5f * base[v].x);
      sculpt[v] += radial * bump + Point3(0, 0, 0.1f * base[v].y);
    }
    // Both files share the faces of cyl, so vertex v means the same point in the base and in the
    // sculpt.
    WriteObj("cyl.obj", cyl, base);
    WriteObj("sculpt.obj", cyl, sculpt);
    PointCacheData anim;
    anim.numPoints = static_cast<int32_t>(base.size());
    anim.numSamples = frames;
    // Samples lie one after another, each with all points in vertex order, so point v of frame f
    // is at f * numPoints + v.
    for (int f = 0; f < frames; ++f)
      for (const Point3& p : Moved(base, Rigid(f))) anim.points.push_back(p);
    WritePC2("rigid.pc2", anim);
    // The end frame is inclusive, hence frames - 1. No WeightList is given; the tests expect the
    // sculpt at full strength.
    WriteScene({{"nodes", json::array({{{"name", "cyl"}, {"obj", "cyl.obj"}, {"animation", {{"pc2", "rigid.pc2"}}}},
                                       {{"name", "sculpt"}, {"obj", "sculpt.obj"}}})},
                {"modifier", {{"nodes", json::array({"cyl"})}}},
                {"channels",
                 json::array(
                     {{{"name", "sculpt"}, {"targets", json::array({{{"node", "sculpt"}}})}, {"settings", {{"MorphType", 1}}}}})},
                {"frames", {{"start", 0}, {"end", frames - 1}}}});
  }
  std::vector<Point3> base, sculpt;
};

TEST_F(CliBake, MorphType0MovesEachVertexByTheOffsetTimesTheKeyedWeight) {
  for (const char* object : {"mesh", "poly"}) {
    const PolyMeshData grid = GridMesh(5, 4);
    const std::vector<Point3> d = Offsets(grid.NumVerts());
    WriteObj("base.obj", grid, grid.positions);
    WriteObj("target.obj", grid, Added(grid.positions, d));
    WriteScene({{"nodes", json::array({{{"name", "base"}, {"obj", "base.obj"}, {"object", object}},
                                       {{"name", "target"}, {"obj", "target.obj"}}})},
                {"modifier", {{"nodes", json::array({"base"})}}},
                {"channels", json::array({{{"targets", json::array({{{"node", "target"}}})},
                                           {"settings", {{"WeightList", {{"keys", json::array({{0, 0.0}, {4, 1.0}})}}}}}}})}});
    // The scene has no frames section, so the range comes from the options. Both ends count: 0 to
    // 4 gives the five samples checked below.
    const CliResult r = Run({"bake", "scene.json", "--start", "0", "--end", "4", "--pc2", "out.pc2", "-q"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PointCacheData out = ReadPC2("out.pc2");
    // These two are assertions because the loops below index by the grid's vertex count and by
    // five frames; a smaller cache would be read past its end.
    ASSERT_EQ(out.numPoints, grid.NumVerts());
    ASSERT_EQ(out.numSamples, 5);
    for (int f = 0; f < 5; ++f) {
      // Weight keys of 0 at frame 0 and 1 at frame 4 give a straight line, f / 4. At frame 2
      // vertex 4 moves by half its offset, (0.0625, -0.25, 0.25).
      const float w = static_cast<float>(f) / 4.0f;
      for (int v = 0; v < grid.NumVerts(); ++v) {
        const Point3 expected = grid.positions[static_cast<size_t>(v)] + d[static_cast<size_t>(v)] * w;
        const Point3 got = out.Sample(f)[v];
        EXPECT_NEAR(got.x, expected.x, 1e-6) << object << " frame " << f << " vertex " << v;
        EXPECT_NEAR(got.y, expected.y, 1e-6) << object << " frame " << f << " vertex " << v;
        EXPECT_NEAR(got.z, expected.z, 1e-6) << object << " frame " << f << " vertex " << v;
      }
    }
  }
}

// Under a rigid motion the surface frames turn with the mesh, so the result has to be the sculpt
// moved by the same matrix. Offsets left in object space would match at frame 0 and drift away as
// the turn grows.
TEST_F(CliBake, SurfaceSpaceMorphFollowsARigidAnimation) {
  WriteRigidScene(6);
  const CliResult r = Run({"bake", "scene.json", "--pc2", "out.pc2", "--obj", "frames/", "-q"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const PointCacheData out = ReadPC2("out.pc2");
  ASSERT_EQ(out.numSamples, 6);
  for (int f = 0; f < 6; ++f) {
    const std::vector<Point3> expected = Moved(sculpt, Rigid(f));
    for (size_t v = 0; v < expected.size(); ++v) {
      const Point3 got = out.Sample(f)[v];
      // The tolerance is wider than in the object-space test, whose inputs are exact in binary;
      // here rotations and surface frames add rounding.
      EXPECT_NEAR(got.x, expected[v].x, 2e-4) << "frame " << f << " vertex " << v;
      EXPECT_NEAR(got.y, expected[v].y, 2e-4) << "frame " << f << " vertex " << v;
      EXPECT_NEAR(got.z, expected[v].z, 2e-4) << "frame " << f << " vertex " << v;
    }
  }
  // The OBJ frames hold the same positions with the input's faces and UVs.
  const PolyMeshData frame3 = ReadObjFile(Path("frames/cyl_0003.obj"));
  const PolyMeshData input = ReadObjFile(Path("cyl.obj"));
  EXPECT_EQ(frame3.cornerVerts, input.cornerVerts);
  EXPECT_EQ(frame3.cornerUVs, input.cornerUVs);
  EXPECT_EQ(frame3.uvs, input.uvs);
  // Exact equality requires the OBJ text to carry enough digits for each float to read back
  // unchanged.
  for (size_t v = 0; v < frame3.positions.size(); ++v) EXPECT_EQ(frame3.positions[v], out.Sample(3)[v]);
}

TEST_F(CliBake, WrittenCacheReadsBackThroughTheModifiersPointCacheReader) {
  WriteRigidScene(4);
  // The options override the scene's range of 0 to 3. Samples 0 to 3 are frames 2 to 5, so sample
  // 1 is frame 3, the last animated one, and samples 2 and 3 lie past the animation.
  ASSERT_EQ(Run({"bake", "scene.json", "--start", "2", "--end", "5", "--pc2", "out.pc2", "-q"}).exitCode, 0);
  const PointCacheData out = ReadPC2("out.pc2");
  EXPECT_EQ(out.startFrame, 2.0f);
  EXPECT_EQ(out.sampleRate, 1.0f);
  vLocalMeshData target;
  target.pc2FileName = Path("out.pc2").wstring();
  ASSERT_EQ(ReadPC2Header(target), out.numPoints);
  EXPECT_EQ(target.pc2NumSamples, 4);
  EXPECT_EQ(target.pc2StartFrame, 2.0f);
  ASSERT_EQ(PreloadPC2(target), 1);
  // The reader takes a position from 0 to 1 across the cache; with four samples s / 3 falls on
  // sample s, where linear interpolation has nothing to blend.
  for (int s = 0; s < 4; ++s)
    for (int v = 0; v < out.numPoints; v += 7)
      EXPECT_EQ(SamplePC2Preloaded(target, static_cast<float>(s) / 3.0f, v, kPC2Linear), out.Sample(s)[v]);
  // Frames past the animation's end hold its last sample.
  for (int v = 0; v < out.numPoints; ++v) EXPECT_EQ(out.Sample(3)[v], out.Sample(1)[v]);
}

TEST_F(CliBake, BakeFromASavedModifierEqualsTheBakeThatSavedIt) {
  WriteRigidScene(5);
  const CliResult saved = Run({"bake", "scene.json", "--pc2", "a.pc2", "--save", "mod.kvs", "-q"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  // The target is not read again: its file is gone.
  std::filesystem::remove(Path("sculpt.obj"));
  // The scene still names the sculpt node, so this run succeeds only if the saved modifier carries
  // the cached target data itself.
  const CliResult loaded = Run({"bake", "scene.json", "--load", "mod.kvs", "--pc2", "b.pc2", "-q"});
  ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
  // Even a warning about the missing file would fail here.
  EXPECT_EQ(loaded.err, "");
  const PointCacheData a = ReadPC2("a.pc2"), b = ReadPC2("b.pc2");
  EXPECT_EQ(a.points, b.points);
  EXPECT_NE(a.points, ReadPC2("rigid.pc2").points);  // the morph is in both
}

TEST_F(CliBake, RepeatedFeedbackShowsOnceWithItsCountAndCallsPrintResults) {
  const PolyMeshData grid = GridMesh(3, 3);
  WriteObj("base.obj", grid, grid.positions);
  WriteObj("target.obj", grid, Added(grid.positions, Offsets(9)));
  // With caching locked nothing is ever cached, so every frame stops at the reference.
  WriteScene({{"nodes", json::array({{{"name", "base"}, {"obj", "base.obj"}}, {{"name", "target"}, {"obj", "target.obj"}}})},
              {"modifier", {{"nodes", json::array({"base"})}, {"parameters", {{"LockCaching", 1}}}}},
              {"channels", json::array({{{"name", "smile"}, {"targets", json::array({{{"node", "target"}}})}}})},
              {"calls", json::array({{{"function", "GetChannelCount"}}, {{"function", "GetTargetName"}, {"args", {1, 1}}}})},
              {"frames", {{"start", 0}, {"end", 4}}}});
  // Runs without -q because the summary line is checked too.
  const CliResult r = Run({"bake", "scene.json", "--pc2", "out.pc2"});
  ASSERT_EQ(r.exitCode, 3) << r.err;
  // Call results go to standard output and messages to standard error, so neither disturbs the
  // other's comparison.
  EXPECT_EQ(r.out, "GetChannelCount() = 1\nGetTargetName(1, 1) = \"target\"\n");
  // Frames 0 to 4 each report the same text, which is merged into one line with the count 5.
  EXPECT_NE(r.err.find("kelvane: error: Reference Mesh Vert count doesn't match, recache reference (5 times)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("kelvane: baked 5 frames, 9 vertices, 1 channel"), std::string::npos) << r.err;

  // After a recache request a point-cache target has no node to read: every frame says so,
  // naming the channel.
  PointCacheData cache;
  // Nine points match the 3 x 3 grid, so the vertex count cannot be what stops the bake.
  cache.numPoints = 9;
  cache.numSamples = 1;
  cache.points = Added(grid.positions, Offsets(9));
  WritePC2("shape.pc2", cache);
  WriteScene({{"nodes", json::array({{{"name", "base"}, {"obj", "base.obj"}}})},
              {"modifier", {{"nodes", json::array({"base"})}}},
              {"channels", json::array({{{"name", "smile"}, {"targets", json::array({{{"pc2", "shape.pc2"}}})}}})},
              {"calls", json::array({{{"function", "RecacheAllTargets"}}})},
              {"frames", {{"start", 1}, {"end", 3}}}});
  const CliResult pc2 = Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"});
  ASSERT_EQ(pc2.exitCode, 3) << pc2.err;
  // Frames 1 to 3 give the count 3. The message numbers channels and targets from 0, whereas the
  // script calls count from 1.
  EXPECT_EQ(pc2.err, "kelvane: error: channel 0 (smile), target 0: No target node to cache, skipping (3 times)\n");
}

}  // namespace
}  // namespace cli_test
