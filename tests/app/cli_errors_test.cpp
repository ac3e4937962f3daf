// Bad input to the kelvane tool: one clear line on stderr, a non-zero exit code and no
// output file left behind.
#include <gtest/gtest.h>

#include <functional>

#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

class CliErrors : public CliSceneTest {
 protected:
  // A valid scene: a 3 x 3 grid with one target; edit() breaks it.
  json GoodScene() const {
    return {{"nodes", json::array({{{"name", "base"}, {"obj", "base.obj"}}, {{"name", "target"}, {"obj", "target.obj"}}})},
            {"modifier", {{"nodes", json::array({"base"})}}},
            {"channels", json::array({{{"targets", json::array({{{"node", "target"}}})}}})},
            {"frames", {{"start", 0}, {"end", 2}}}};
  }
  void WriteInputs() const {
    const PolyMeshData grid = GridMesh(3, 3);
    std::vector<Point3> moved = grid.positions;
    moved[4].z = 1.0f;
    WriteObj("base.obj", grid, grid.positions);
    WriteObj("target.obj", grid, moved);
    const PolyMeshData small = GridMesh(2, 2);
    WriteObj("small.obj", small, small.positions);
    PointCacheData four;
    four.numPoints = 4;
    four.numSamples = 2;
    four.points.resize(8);
    WritePC2("four.pc2", four);
    PointCacheData nine = four;
    nine.numPoints = 9;
    nine.points.resize(18);
    WritePC2("nine.pc2", nine);
    std::vector<uint8_t> cut = EncodePC2(nine);
    cut.resize(cut.size() - 12);
    WriteText("cut.pc2", std::string(cut.begin(), cut.end()));
  }
};

TEST_F(CliErrors, EachBadInputGivesOneLineAnExitCodeAndNoOutput) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;  // applied to the good scene
    std::string sceneText;            // replaces the scene when not empty
    std::vector<std::string> extraArgs;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing scene", nullptr, "", {"--start", "0"}, "kelvane: cannot read missing.json: no such file"},
      {"malformed json", nullptr, "{\n  \"nodes\": [\n    {\"name\": \"base\",, }\n  ]\n}\n", {},
       "kelvane: scene.json:3:21: malformed JSON: syntax error"},
      {"unknown parameter", [](json& s) { s["modifier"]["parameters"] = {{"SurfaceAlgoritm", 4}}; }, "", {},
       "kelvane: modifier.parameters.SurfaceAlgoritm: unknown parameter 'SurfaceAlgoritm' (did you mean SurfaceAlgorithm?)"},
      {"unknown channel setting", [](json& s) { s["channels"][0]["settings"] = {{"Weightlist", 1}}; }, "", {},
       "unknown parameter 'Weightlist' (did you mean WeightList?)"},
      {"unknown function", [](json& s) { s["calls"] = json::array({{{"function", "GetChanelCount"}}}); }, "", {},
       "calls[0]: unknown function 'GetChanelCount' (did you mean GetChannelCount"},
      {"wrong argument type", [](json& s) { s["calls"] = json::array({{{"function", "SetChannelName"}, {"args", {1, 2}}}}); },
       "", {}, "calls[0]: argument 'name' must be a string"},
      {"wrong argument count", [](json& s) { s["calls"] = json::array({{{"function", "GetChannelName"}, {"args", json::array()}}}); },
       "", {}, "calls[0]: GetChannelName takes 1 argument (GetChannelName(whichChannel: int)), got 0"},
      {"unknown node argument", [](json& s) { s["calls"] = json::array({{{"function", "AddMorphTarget"}, {"args", {"targt", 2}}}}); },
       "", {}, "argument 'target': no node named 'targt' (did you mean target?)"},
      {"missing obj", [](json& s) { s["nodes"][1]["obj"] = "nothere.obj"; }, "", {}, "nothere.obj: no such file"},
      {"target vertex count", [](json& s) { s["nodes"][1]["obj"] = "small.obj"; }, "", {},
       "channels[0].targets[0]: target node 'target' has 4 vertices but 'base' has 9"},
      {"animation vertex count", [](json& s) { s["nodes"][0]["animation"] = {{"pc2", "four.pc2"}}; }, "", {},
       "four.pc2: the animation has 4 points but"},
      {"pc2 target vertex count", [](json& s) { s["channels"][0]["targets"] = json::array({{{"pc2", "four.pc2"}}}); }, "", {},
       "the point cache"},
      {"truncated pc2", [](json& s) { s["channels"][0]["targets"] = json::array({{{"pc2", "cut.pc2"}}}); }, "", {},
       "cut.pc2: truncated PC2 file"},
      {"empty frame range", nullptr, "", {"--start", "5", "--end", "2"},
       "kelvane: empty frame range: the end frame 2 is before the start frame 5"},
      {"unknown modifier node", [](json& s) { s["modifier"]["nodes"] = {"bse"}; }, "", {},
       "modifier.nodes[0]: no node named 'bse' (did you mean base?)"},
      {"unknown key", [](json& s) { s["nodes"][0]["trasform"] = json::object(); }, "", {},
       "nodes[0]: unknown key 'trasform' (did you mean transform?)"},
      {"keys on a non-animatable list", [](json& s) { s["channels"][0]["settings"] = {{"MorphType", {{"keys", {{0, 1}}}}}}; }, "", {},
       "MorphType is not animatable"},
      {"missing archive", nullptr, "", {"--load", "nothere.kvs"}, "kelvane: cannot read nothere.kvs: no such file"},
      {"corrupt archive", nullptr, "", {"--load", "nine.pc2"}, "nine.pc2: not a valid kelvane archive"},
  };
  WriteInputs();
  const std::vector<std::string> inputs = {"base.obj", "target.obj", "small.obj", "four.pc2", "nine.pc2", "cut.pc2", "scene.json"};
  for (const Case& c : cases) {
    json scene = GoodScene();
    if (c.edit) c.edit(scene);
    if (c.sceneText.empty()) WriteScene(scene);
    else WriteText("scene.json", c.sceneText);
    std::vector<std::string> args = {"bake", c.name == std::string("missing scene") ? "missing.json" : "scene.json",
                                     "--pc2", "out/out.pc2", "--obj", "out/f_####.obj", "--save", "out/mod.kvs"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_EQ(FilesExcept(inputs), std::vector<std::string>()) << c.name;
  }
}

TEST_F(CliErrors, UsageErrorsExitWithTwo) {
  EXPECT_EQ(Run({}).exitCode, 2);
  EXPECT_EQ(Run({"bake"}).exitCode, 2);
  EXPECT_EQ(Run({"bake", "scene.json", "--start", "x"}).exitCode, 2);
  EXPECT_EQ(Run({"frobnicate"}).exitCode, 2);
}

TEST_F(CliErrors, ListingsNameEveryParameterAndFunction) {
  const CliResult params = Run({"params"});
  ASSERT_EQ(params.exitCode, 0);
  EXPECT_EQ(std::count(params.out.begin(), params.out.end(), '\n'), 61);  // header + 60
  EXPECT_NE(params.out.find("32   SurfaceAlgorithm                 int              4"), std::string::npos) << params.out;
  EXPECT_NE(params.out.find("list of float    0          animatable"), std::string::npos);
  const CliResult functions = Run({"functions"});
  ASSERT_EQ(functions.exitCode, 0);
  EXPECT_EQ(std::count(functions.out.begin(), functions.out.end(), '\n'), 60);
  EXPECT_NE(functions.out.find("52   void     SetLimitToArray(VertIndexLimitArray: int array by reference)"), std::string::npos)
      << functions.out;
}

}  // namespace
}  // namespace cli_test
