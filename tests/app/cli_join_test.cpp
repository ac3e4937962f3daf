// "kelvane join": the parts of a split bake become the whole bake's file.
#include <gtest/gtest.h>

#include "cli_scene_fixture.h"
#include "host/matrix3.h"

using nlohmann::json;

namespace cli_test {
namespace {

// Two ways to get parts: a real scene baked in pieces, to compare the joined file with the whole
// bake, and made-up caches that differ from a good part in one property, to check each refusal.
class CliJoin : public CliSceneTest {
 protected:
  // A grid turning about z over `frames` frames, with one morph channel.
  void WriteTurningScene(int frames) {
    const PolyMeshData grid = GridMesh(4, 3);
    std::vector<Point3> target = grid.positions;
    // Lifts each point by a quarter of its x, so the morph changes the shape.
    for (Point3& p : target) p.z += 0.25f * p.x;
    // The mesh turns a further 0.3 each frame, so samples that are lost, repeated or out of order
    // change the bytes of the result.
    PointCacheData anim{.numPoints = grid.NumVerts(), .numSamples = frames, .points = {}};
    for (int f = 0; f < frames; ++f)
      for (const Point3& p : grid.positions) anim.points.push_back(p * RotateZMatrix(0.3f * static_cast<float>(f)));
    WriteObj("grid.obj", grid, grid.positions);
    WriteObj("target.obj", grid, target);
    WritePC2("turn.pc2", anim);
    // The end frame is included, hence frames - 1: nine frames run from 0 to 8.
    WriteScene(
        {{"nodes", json::array({{{"name", "grid"}, {"obj", "grid.obj"}, {"animation", {{"pc2", "turn.pc2"}}}},
                                {{"name", "target"}, {"obj", "target.obj"}}})},
         {"modifier", {{"nodes", json::array({"grid"})}}},
         {"channels", json::array({{{"targets", json::array({{{"node", "target"}}})}, {"settings", {{"WeightList", 0.6}}}}})},
         {"frames", {{"start", 0}, {"end", frames - 1}}}});
  }
  // A part of `points` vertices from `start`, `samples` samples at `rate`.
  void WritePart(const std::string& name, int points, float start, int samples, float rate = 1.0f) {
    // The last frame is start + (samples - 1) * rate. Two samples from 3.5 at rate 1 end at 4.5.
    PointCacheData part{.numPoints = points, .startFrame = start, .sampleRate = rate, .numSamples = samples, .points = {}};
    // The points are all the same, since the refusals depend on the counts and frames alone. The
    // cast makes the product a size_t.
    part.points.assign(static_cast<size_t>(points) * samples, Point3(1, 2, 3));
    WritePC2(name, part);
  }
};

TEST_F(CliJoin, ThreePartsOfASplitBakeJoinIntoTheWholeBakesBytes) {
  WriteTurningScene(9);
  ASSERT_EQ(Run({"bake", "scene.json", "--pc2", "whole.pc2", "-q"}).exitCode, 0);
  // The parts hold 3, 4 and 2 frames, together the nine of the whole bake, with each start one
  // after the previous end.
  for (const auto& [name, start, end] : {std::tuple{"a.pc2", "0", "2"}, {"b.pc2", "3", "6"}, {"c.pc2", "7", "8"}})
    ASSERT_EQ(Run({"bake", "scene.json", "--start", start, "--end", end, "--pc2", name, "-q"}).exitCode, 0);
  const CliResult r = Run({"join", "a.pc2", "b.pc2", "c.pc2", "-o", "joined.pc2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "kelvane: wrote joined.pc2\n");
  // A file that can't be read gives an empty text, and two of those would compare equal.
  ASSERT_FALSE(ReadText("whole.pc2").empty());
  // Equal bytes include the header, so the start frame and the sample count must match as well as
  // the points.
  EXPECT_EQ(ReadText("joined.pc2"), ReadText("whole.pc2"));
}

TEST_F(CliJoin, PartsThatDoNotFollowOnAreRefusedNamingWhy) {
  WritePart("p0.pc2", 5, 0, 3);       // frames 0 to 2
  WritePart("gap.pc2", 5, 5, 2);      // frames 5 to 6
  WritePart("gap1.pc2", 5, 4, 2);     // frame 3 missing
  WritePart("over.pc2", 5, 1, 4);     // frames 1 to 4
  WritePart("half.pc2", 5, 3.5f, 2);  // between frames
  // Starts at frame 3, right after p0.pc2, so the vertex count is the only thing wrong. The next
  // part does the same for the sample rate.
  WritePart("verts.pc2", 6, 3, 2);
  WritePart("rate.pc2", 5, 3, 2, 0.5f);
  WritePart("next.pc2", 5, 3, 2);
  // Parts are taken in the order given and not sorted, each checked against the one before it.
  // After p0.pc2, which ends at 2, the next must start at 3; after next.pc2, which ends at 4, at
  // 5. An empty error marks the join that must succeed.
  const struct {
    std::vector<std::string> parts;
    std::string error;
  } cases[] = {
      {{"p0.pc2", "gap.pc2"},
       "kelvane: cannot join: a gap between p0.pc2 (frames 0 to 2) and gap.pc2 (frames 5 to 6): "
       "frames 3 to 4 are missing\n"},
      {{"p0.pc2", "gap1.pc2"},
       "kelvane: cannot join: a gap between p0.pc2 (frames 0 to 2) and gap1.pc2 (frames 4 to 5): "
       "frame 3 is missing\n"},
      {{"p0.pc2", "over.pc2"},
       "kelvane: cannot join: p0.pc2 (frames 0 to 2) and over.pc2 (frames 1 to 4) overlap from "
       "frame 1 to 2; the part after p0.pc2 must start at frame 3\n"},
      {{"p0.pc2", "half.pc2"},
       "kelvane: cannot join: p0.pc2 (frames 0 to 2) and half.pc2 (frames 3.5 to 4.5) do not "
       "follow on; the part after p0.pc2 must start at frame 3\n"},
      {{"next.pc2", "p0.pc2"},
       "kelvane: cannot join: next.pc2 (frames 3 to 4) and p0.pc2 (frames 0 to 2) overlap from "
       "frame 0 to 2; the part after next.pc2 must start at frame 5\n"},
      {{"p0.pc2", "verts.pc2"}, "kelvane: cannot join verts.pc2: it holds 6 vertices where p0.pc2 holds 5\n"},
      {{"p0.pc2", "rate.pc2"}, "kelvane: cannot join rate.pc2: its sample rate is 0.5 where p0.pc2's is 1\n"},
      {{"p0.pc2", "next.pc2", "p0.pc2"},
       "kelvane: cannot join: next.pc2 (frames 3 to 4) and p0.pc2 (frames 0 to 2) "
       "overlap from frame 0 to 2; the part after next.pc2 must start at frame 5\n"},
      {{"p0.pc2", "next.pc2"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"join"};
    args.insert(args.end(), c.parts.begin(), c.parts.end());
    // With -q a successful join prints nothing, so the empty error text matches too.
    args.insert(args.end(), {"-o", "out.pc2", "-q"});
    const CliResult r = Run(args);
    EXPECT_EQ(r.err, c.error) << c.parts.back();
    EXPECT_EQ(r.exitCode, c.error.empty() ? 0 : 1) << c.parts.back();
    // An output must exist exactly when no error is expected.
    EXPECT_EQ(ReadText("out.pc2").empty(), !c.error.empty()) << c.parts.back();
    // Keeps one case's output from being taken for the next one's; removing a file that isn't
    // there is no error.
    std::filesystem::remove(Path("out.pc2"));
  }
  // The output may not be one of the parts. A join that went ahead would leave 3 + 2 = 5 samples
  // in p0.pc2 in place of its 3.
  EXPECT_EQ(Run({"join", "p0.pc2", "next.pc2", "-o", "p0.pc2"}).exitCode, 1);
  EXPECT_EQ(ReadPC2("p0.pc2").numSamples, 3) << "a part was overwritten";
}

}  // namespace
}  // namespace cli_test
