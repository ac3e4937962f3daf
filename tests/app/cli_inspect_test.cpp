// "kelvane inspect": the rollout's Data Feedback box and the channel list of a scene.
#include <gtest/gtest.h>

#include <fstream>

#include "app/cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

// Writes a scene with known counts, which the tests then look for in the text report, in the JSON
// report and in a modifier loaded from an archive. The totals follow from the set-up: 2 channels,
// 3 + 1 = 4 targets and 4 * 3 = 12 vertices.
class CliInspect : public CliSceneTest {
 protected:
  // Two channels of a 4 x 3 grid: three node targets, then one point-cache target.
  void SetUp() override {
    CliSceneTest::SetUp();
    const PolyMeshData grid = GridMesh(4, 3);
    WriteObj("grid.obj", grid, grid.positions);
    json nodes = json::array({{{"name", "grid"}, {"obj", "grid.obj"}}});
    json first = json::array();
    // The order here is the order of the targets in the report, so blink is 1.3 in the text and
    // index 2 in the JSON. The shapes are all the grid at rest; only names and counts matter.
    for (const char* name : {"smile", "frown", "blink"}) {
      WriteObj(std::string(name) + ".obj", grid, grid.positions);
      nodes.push_back({{"name", name}, {"obj", std::string(name) + ".obj"}});
      first.push_back({{"node", name}});
    }
    PointCacheData cache;
    cache.numPoints = grid.NumVerts();
    cache.numSamples = 2;
    // Two samples of 12 points, matching the grid's vertex count as a cache target must.
    cache.points.assign(2 * grid.positions.size(), Point3());
    WritePC2("wave.pc2", cache);
    // AutoOpenUI is what the reports show as "Open UI when activated".
    WriteScene({{"nodes", nodes},
                {"modifier", {{"nodes", json::array({"grid"})}, {"parameters", {{"AutoOpenUI", 1}}}}},
                {"channels", json::array({{{"name", "face"}, {"targets", first}},
                                          {{"name", "wave"}, {"targets", json::array({{{"pc2", "wave.pc2"}}})}}})}});
  }
};

// Each line is looked for by itself, so their order isn't checked. The line break at the end keeps
// a count of 4 from matching 40.
TEST_F(CliInspect, PrintsTheDataFeedbackBoxAndTheChannels) {
  const CliResult r = Run({"inspect", "scene.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* line :
       {"Kelvane v0.1, frame 0\n", "  Open UI when activated: on\n", "  Reference mesh:         none\n", "  Channel Count:  2\n",
        "  Target Count:   4\n", "  Vertex Count:   12\n", "  Caching Status: All Channels Caching\n", "  1 face\n",
        "    1.1 smile: node smile, enabled, cached\n", "    1.3 blink: node blink, enabled, cached\n", "  2 wave\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The cache target's line is checked in two pieces, leaving its name and path open.
  EXPECT_NE(r.out.find("    2.1 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": pc2 "), std::string::npos) << r.out;
}

TEST_F(CliInspect, JsonHoldsTheSame) {
  const CliResult r = Run({"inspect", "scene.json", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The report is const, and nlohmann's operator[] on a const object requires the key to exist.
  const json report = json::parse(r.out);
  EXPECT_EQ(report["title"], "Kelvane v0.1");
  const json& box = report["rollout"]["dataFeedback"];
  EXPECT_EQ(box["channelCount"], 2);
  EXPECT_EQ(box["targetCount"], 4);
  EXPECT_EQ(box["vertexCount"], 12);
  EXPECT_EQ(box["cachingStatus"], "All Channels Caching");
  EXPECT_EQ(report["rollout"]["openUIWhenActivated"], true);
  EXPECT_EQ(report["rollout"]["cacheReference"], true);
  // Stops before a channel that isn't there is indexed.
  ASSERT_EQ(report["channels"].size(), 2u);
  EXPECT_EQ(report["channels"][0]["name"], "face");
  EXPECT_EQ(report["channels"][0]["targets"].size(), 3u);
  EXPECT_EQ(report["channels"][0]["targets"][1]["node"], "frown");
  // A cache target has no node, so that entry is null and the path takes its place. The path may
  // carry a folder, so only the file name is looked for.
  const json& wave = report["channels"][1]["targets"][0];
  EXPECT_TRUE(wave["node"].is_null());
  EXPECT_NE(wave["pc2"].get<std::string>().find("wave.pc2"), std::string::npos);
}

// The second scene has the node but no channels, so the counts can only come from the loaded
// archive.
TEST_F(CliInspect, ASavedModifierShowsItsOwnChannels) {
  ASSERT_EQ(Run({"bake", "scene.json", "--save", "mod.kvs", "-q"}).exitCode, 0);
  WriteScene(
      {{"nodes", json::array({{{"name", "grid"}, {"obj", "grid.obj"}}})}, {"modifier", {{"nodes", json::array({"grid"})}}}},
      "bare.json");
  const CliResult r = Run({"inspect", "bare.json", "--load", "mod.kvs", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json report = json::parse(r.out);
  EXPECT_EQ(report["rollout"]["dataFeedback"]["channelCount"], 2);
  EXPECT_EQ(report["rollout"]["dataFeedback"]["targetCount"], 4);
  EXPECT_EQ(report["channels"][0]["targets"][2]["name"], "blink");
  EXPECT_EQ(report["channels"][0]["targets"][2]["cached"], true);
}

// A missing scene and a frame out of reach give 1, the second with nothing on stdout; leaving out
// the scene argument is a usage error and gives 2.
TEST_F(CliInspect, BadInputIsOneErrorLine) {
  const CliResult missing = Run({"inspect", "nothing.json"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("kelvane: "), std::string::npos);
  const CliResult frame = Run({"inspect", "scene.json", "--frame", "99999999"});
  EXPECT_EQ(frame.exitCode, 1);
  EXPECT_TRUE(frame.out.empty());
  EXPECT_EQ(Run({"inspect"}).exitCode, 2);
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

// The command text is the key by which the documented output is found, so a change to the report
// or to the example scene has to be made in the docs as well.
TEST_F(CliSceneTest, InspectOfTheExampleIsWhatTheDocsShow) {
  const std::string expected = DocumentedOutput("kelvane inspect examples/bent_cylinder/scene.json");
  // An empty text would mean that there is nothing to compare with.
  ASSERT_FALSE(expected.empty());
  const CliResult r = Run({"inspect", std::string(KELVANE_SOURCE_DIR) + "/examples/bent_cylinder/scene.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

}  // namespace
}  // namespace cli_test
