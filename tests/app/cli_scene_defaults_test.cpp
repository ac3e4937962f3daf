// What the tool's scene reader decides for the user: the reference cached from the rest pose
// (so any range of frames bakes the same shapes), the progression curve a channel gets when
// it gives none, and warnings for settings the chosen modes never read.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

std::vector<Point3> Shifted(const std::vector<Point3>& p, float dz, int every) {
  std::vector<Point3> out = p;
  for (size_t v = 0; v < out.size(); v += static_cast<size_t>(every)) out[v].z += dz;
  return out;
}

std::vector<Point3> SampleOf(const PointCacheData& c, int s) { return {c.Sample(s), c.Sample(s) + c.numPoints}; }

class CliSceneDefaults : public CliSceneTest {
 protected:
  void SetUp() override {
    CliSceneTest::SetUp();
    grid = GridMesh(5, 4);
    WriteObj("grid.obj", grid, grid.positions);
    // Names spelled out: GCC 12 at -O3 warns falsely (-Wrestrict) on "t" + std::to_string(k) here.
    for (const auto& [name, k] : {std::pair{"t1.obj", 1}, {"t2.obj", 2}})
      WriteObj(name, grid, Shifted(grid.positions, 0.5f * static_cast<float>(k), 1));
    // Bent more at every frame: a wave whose height grows along x.
    PointCacheData wave;
    wave.numPoints = grid.NumVerts();
    wave.numSamples = 31;
    for (int f = 0; f < wave.numSamples; ++f)
      for (const Point3& p : grid.positions)
        wave.points.push_back({p.x, p.y * std::cos(0.03f * f * p.x), p.y * std::sin(0.03f * f * p.x) + 0.01f * f * p.x * p.x});
    WritePC2("wave.pc2", wave);
    PointCacheData shapes;
    shapes.numPoints = grid.NumVerts();
    shapes.numSamples = 4;
    for (int s = 0; s < shapes.numSamples; ++s)
      for (const Point3& p : Shifted(grid.positions, 0.25f * static_cast<float>(s), 2)) shapes.points.push_back(p);
    WritePC2("shapes.pc2", shapes);
  }
  json Nodes(bool animated) const {
    json base = {{"name", "grid"}, {"obj", "grid.obj"}};
    if (animated) base["animation"] = {{"pc2", "wave.pc2"}};
    return json::array({base, {{"name", "t1"}, {"obj", "t1.obj"}}, {{"name", "t2"}, {"obj", "t2.obj"}}});
  }
  static json Targets(std::initializer_list<const char*> nodes) {
    json out = json::array();
    for (const char* n : nodes) out.push_back({{"node", n}});
    return out;
  }
  PolyMeshData grid;
};

TEST_F(CliSceneDefaults, APartOfTheRangeBakesTheSameBytesAsTheWhole) {
  const json channels = json::array({
      {{"targets", Targets({"t1"})}, {"settings", {{"MorphType", 1}}}},
      {{"targets", Targets({"t1", "t2"})}, {"settings", {{"MorphType", 1}, {"WeightList", {{"keys", {{0, 0.0}, {30, 1.0}}}}}}}},
      {{"targets", json::array({{{"pc2", "shapes.pc2"}}})}, {"settings", {{"MorphType", 1}}}},
  });
  for (const char* pose : {"rest", "first-evaluated-frame"}) {
    WriteScene({{"nodes", Nodes(true)},
                {"modifier", {{"nodes", json::array({"grid"})}, {"referencePose", pose}}},
                {"channels", channels},
                {"frames", {{"start", 0}, {"end", 30}}}});
    ASSERT_EQ(Run({"bake", "scene.json", "--pc2", "whole.pc2", "-q"}).exitCode, 0) << pose;
    const CliResult part = Run({"bake", "scene.json", "--start", "10", "--end", "20", "--pc2", "part.pc2", "-q"});
    ASSERT_EQ(part.exitCode, 0) << pose << ": " << part.err;
    const PointCacheData whole = ReadPC2("whole.pc2"), piece = ReadPC2("part.pc2");
    ASSERT_EQ(piece.numSamples, 11);
    bool same = true;
    for (int f = 10; f <= 20; ++f) same = same && SampleOf(piece, f - 10) == SampleOf(whole, f);
    // The modifier's own behaviour caches the reference at frame 10 of the part, bent.
    EXPECT_EQ(same, pose == std::string("rest")) << pose;
  }
}

TEST_F(CliSceneDefaults, TheRestPoseIsTheMeshWithTheAnimationsBelowOff) {
  // The wave is flat at frame 0 only: a range starting at frame 10 bakes from the rest pose
  // exactly what it bakes from a reference cached at frame 0, and from the bent frame 10
  // something else.
  const json channels = json::array({
      {{"targets", Targets({"t1"})}, {"settings", {{"MorphType", 1}}}},
      {{"targets", Targets({"t1", "t2"})}, {"settings", {{"WeightList", 0.75}}}},
  });
  std::map<std::string, PointCacheData> bakes;
  for (const json& pose : {json("rest"), json(0), json("first-evaluated-frame")}) {
    WriteScene({{"nodes", Nodes(true)},
                {"modifier", {{"nodes", json::array({"grid"})}, {"referencePose", pose}}},
                {"channels", channels},
                {"frames", {{"start", 10}, {"end", 12}}}});
    const CliResult r = Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"});
    ASSERT_EQ(r.exitCode, 0) << pose << ": " << r.err;
    bakes[pose.dump()] = ReadPC2("out.pc2");
  }
  EXPECT_TRUE(bakes["\"rest\""].points == bakes["0"].points);
  EXPECT_FALSE(bakes["\"rest\""].points == bakes["\"first-evaluated-frame\""].points);
}

TEST_F(CliSceneDefaults, TwoTargetsGetTheIdentityCurveUnlessOneIsGiven) {
  const json weight = {{"keys", {{0, 0.0}, {4, 1.0}}}};
  WriteScene({{"nodes", Nodes(false)},
              {"modifier", {{"nodes", json::array({"grid"})}}},
              {"channels", json::array({{{"targets", Targets({"t1", "t2"})}, {"settings", {{"WeightList", weight}}}}})}});
  ASSERT_EQ(Run({"bake", "scene.json", "--start", "0", "--end", "4", "--pc2", "out.pc2", "-q"}).exitCode, 0);
  const PointCacheData out = ReadPC2("out.pc2");
  // Weight 0.25 halfway to the first target, 0.5 on it, 1 on the second.
  EXPECT_EQ(SampleOf(out, 1), Shifted(grid.positions, 0.25f, 1));
  EXPECT_EQ(SampleOf(out, 2), Shifted(grid.positions, 0.5f, 1));
  EXPECT_EQ(SampleOf(out, 4), Shifted(grid.positions, 1.0f, 1));
  // A curve of the scene's own wins: held at 0, the channel never leaves the reference.
  WriteScene({{"nodes", Nodes(false)},
              {"modifier", {{"nodes", json::array({"grid"})}}},
              {"channels", json::array({{{"targets", Targets({"t1", "t2"})},
                                         {"settings", {{"WeightList", weight}, {"ProgressionCurve", 0.0}}}}})}});
  ASSERT_EQ(Run({"bake", "scene.json", "--start", "0", "--end", "4", "--pc2", "flat.pc2", "-q"}).exitCode, 0);
  EXPECT_EQ(SampleOf(ReadPC2("flat.pc2"), 4), grid.positions);
}

TEST_F(CliSceneDefaults, APointCacheTargetPlaysItsSamplesOverTheScenesRange) {
  WriteScene({{"nodes", Nodes(false)},
              {"modifier", {{"nodes", json::array({"grid"})}}},
              {"channels", json::array({{{"targets", json::array({{{"pc2", "shapes.pc2"}}})}}})},
              {"frames", {{"start", 0}, {"end", 6}}}});
  ASSERT_EQ(Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"}).exitCode, 0);
  const PointCacheData out = ReadPC2("out.pc2");
  for (const int frame : {0, 2, 4, 6}) EXPECT_EQ(SampleOf(out, frame), Shifted(grid.positions, 0.25f * (frame / 2), 2)) << frame;
  // A part of the range plays the same samples at the same frames.
  ASSERT_EQ(Run({"bake", "scene.json", "--start", "4", "--end", "4", "--pc2", "four.pc2", "-q"}).exitCode, 0);
  EXPECT_EQ(SampleOf(ReadPC2("four.pc2"), 0), SampleOf(out, 4));
}

TEST_F(CliSceneDefaults, SettingsTheChosenModesNeverReadAreNamedOnce) {
  WriteScene({{"nodes", Nodes(false)},
              {"modifier", {{"nodes", json::array({"grid"})}, {"parameters", {{"InterpProgressive", 1}, {"UpVector", 1}}}}},
              {"channels", json::array({{{"targets", json::array({{{"node", "t1"}, {"offset", 0.5}}})},
                                         {"settings", {{"InterpolationType", 2}, {"UVDominance", 1}, {"MorphType", 0}}}}})},
              {"frames", {{"start", 0}, {"end", 3}}}});
  const CliResult r = Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err,
            "kelvane: warning: scene.json: modifier.parameters.InterpProgressive: InterpProgressive has no effect: the "
            "evaluation never reads it\n"
            "kelvane: warning: scene.json: channels[0].settings.InterpolationType: InterpolationType has no effect: only a "
            "channel with two or more targets interpolates\n"
            "kelvane: warning: scene.json: channels[0].settings.UVDominance: UVDominance has no effect: an object-space "
            "channel (MorphType 0) uses no frames\n"
            "kelvane: warning: scene.json: channels[0].targets[0].offset: a target's offset has no effect: the evaluation "
            "never reads it\n");
}

TEST_F(CliSceneDefaults, ASceneWithoutChannelsIsCheckedWithoutAChannelToLookAt) {
  // A list parameter given as a single value and no channel declared: the check of unread
  // settings once read past the end of the channel list (a crash) before the scene's own
  // error could be reported.
  WriteScene({{"nodes", Nodes(false)},
              {"modifier", {{"nodes", json::array({"grid"})}, {"parameters", {{"MorphMode", 1}}}}},
              {"frames", {{"start", 0}, {"end", 1}}}});
  const CliResult r = Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("MorphMode has one entry per channel: give an array of 0 values"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.pc2")));
}

TEST_F(CliSceneDefaults, AReferencePoseOfAnotherKindIsRefused) {
  WriteScene({{"nodes", Nodes(true)}, {"modifier", {{"nodes", json::array({"grid"})}, {"referencePose", "first"}}}});
  const CliResult r = Run({"bake", "scene.json", "--pc2", "out.pc2"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "kelvane: scene.json: modifier.referencePose: expected \"rest\", \"first-evaluated-frame\" or a frame number, not "
            "'first'\n");
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

TEST_F(CliSceneDefaults, WithoutARangeTheBakeStartsAtTheAnimationsFirstFrame) {
  PointCacheData late = ReadPC2("wave.pc2");
  late.startFrame = 1.0f;
  late.numSamples = 5;
  late.points.resize(static_cast<size_t>(late.numPoints) * 5);
  WritePC2("late.pc2", late);
  json nodes = Nodes(false);
  nodes[0]["animation"] = {{"pc2", "late.pc2"}};
  WriteScene({{"nodes", nodes}, {"modifier", {{"nodes", json::array({"grid"})}}}});
  ASSERT_EQ(Run({"bake", "scene.json", "--pc2", "own.pc2", "-q"}).exitCode, 0);
  const PointCacheData own = ReadPC2("own.pc2");
  EXPECT_EQ(own.startFrame, 1.0f);
  ASSERT_EQ(own.numSamples, 5);
  EXPECT_EQ(own.points, late.points) << "frame f holds sample f - 1";
  // The frames before it still bake when asked for: they hold the first sample.
  ASSERT_EQ(Run({"bake", "scene.json", "--start", "0", "--pc2", "zero.pc2", "-q"}).exitCode, 0);
  const PointCacheData zero = ReadPC2("zero.pc2");
  EXPECT_EQ(zero.startFrame, 0.0f);
  ASSERT_EQ(zero.numSamples, 6);
  EXPECT_EQ(SampleOf(zero, 0), SampleOf(late, 0));
}

}  // namespace
}  // namespace cli_test
