// Painting masks in a scene file, baking with them, and the display outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

// The tests bake variants of one small scene. As the target lifts every vertex by exactly 1, the
// baked z of a vertex is also its mask value.
class CliPaint : public CliSceneTest {
 protected:
  // A 6 x 6 grid and a target lifting it by 1 in z; the mask of that target is painted with
  // one dab of constant strength 0.75 reaching the vertex (2, 2) (index 14) and its four
  // neighbours 8, 13, 15 and 20, whether the mesh the painter sees is lifted or not (it
  // paints on the modifier's result).
  json Scene(int usePaint, json extra = json::object()) {
    const PolyMeshData grid = GridMesh(6, 6);
    std::vector<Point3> lifted = grid.positions;
    for (Point3& p : lifted) p.z += 1.0f;
    WriteObj("grid.obj", grid, grid.positions);
    WriteObj("lifted.obj", grid, lifted);
    // The dab sits at z 0.5, halfway between the flat and the lifted grid, so both give the same
    // distances: a direct neighbour is sqrt(1 + 0.25) = 1.12 away, inside the radius of 1.2, and a
    // diagonal one is sqrt(2 + 0.25) = 1.5 away, outside it. With the dab at z 0, the neighbours
    // on the lifted grid would be 1.41 away and stay unpainted.
    json scene = {{"nodes", json::array({{{"name", "grid"}, {"obj", "grid.obj"}}, {{"name", "lifted"}, {"obj", "lifted.obj"}}})},
                  {"modifier", {{"nodes", json::array({"grid"})}}},
                  {"channels", json::array({{{"targets", json::array({{{"node", "lifted"}, {"usePaint", usePaint}}})}}})},
                  {"paint", json::array({{{"channel", 1},
                                          {"target", 1},
                                          {"strokes", json::array({{{"points", json::array({json::array({2, 2, 0.5})})},
                                                                    {"radius", 1.2},
                                                                    {"strength", 0.75},
                                                                    {"falloff", "constant"}}})}}})},
                  {"frames", {{"start", 0}, {"end", 1}}}};
    // The update replaces whole top-level keys and does not merge below them, so an extra
    // "modifier" must bring its own node list along with its parameters.
    scene.update(extra);
    return scene;
  }
  // Vertices are numbered row by row as y * 6 + x, so (2, 1) is 8 and (2, 3) is 20. The list holds
  // only while the grid's width and the dab in Scene stay as they are.
  static bool Painted(int v) { return v == 14 || v == 8 || v == 13 || v == 15 || v == 20; }
  std::string ReadText(const std::string& name) const {
    std::ifstream in(Path(name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(CliPaint, ThePaintedMaskScalesTheTargetAndSurvivesSaveAndLoad) {
  struct Case {
    int usePaint;
    float painted, elsewhere;
  };
  // Mode 1 takes the paint away from a full mask: 1 - 0.75 = 0.25 under the dab and 1 elsewhere.
  // Mode 2 uses the paint itself: 0.75 under the dab and 0 elsewhere.
  for (const Case& c : {Case{1, 0.25f, 1.0f}, Case{2, 0.75f, 0.0f}}) {
    WriteScene(Scene(c.usePaint));
    const CliResult r = Run({"bake", "scene.json", "--pc2", "a.pc2", "--save", "mod.kvs", "-q"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PointCacheData a = ReadPC2("a.pc2");
    for (int f = 0; f < 2; ++f)
      for (int v = 0; v < 36; ++v)
        EXPECT_FLOAT_EQ(a.Sample(f)[v].z, Painted(v) ? c.painted : c.elsewhere) << c.usePaint << " vertex " << v;
    // The saved masks drive the bake; the scene's painting is not run again.
    json unpainted = Scene(c.usePaint);
    unpainted.erase("paint");
    WriteScene(unpainted);
    // This scene has no paint entry left, so the partly lifted shape can only come from the masks
    // read out of mod.kvs.
    const CliResult loaded = Run({"bake", "scene.json", "--load", "mod.kvs", "--pc2", "b.pc2", "-q"});
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(ReadPC2("b.pc2").points, a.points) << c.usePaint;
  }
}

TEST_F(CliPaint, TheDisplayFileAndTheObjFilesShowWhatTheModifierDraws) {
  json scene = Scene(
      1,
      {{"modifier",
        {{"nodes", json::array({"grid"})},
         {"parameters",
          {{"DisplayReferenceTransforms", 1}, {"LimitDisplay", 1}, {"LimitDisplayVertIndex", 14}, {"ColorPaintDisplay", 1}}}}}});
  scene["paint"][0]["show"] = true;
  WriteScene(scene);
  const CliResult r = Run({"bake", "scene.json", "--display", "shown.json", "--obj", "frames/", "-q"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const json shown = json::parse(ReadText("shown.json"));
  EXPECT_EQ(shown["format"], "kelvane-display");
  EXPECT_EQ(shown["version"], 1);
  ASSERT_EQ(shown["frames"].size(), 2u);
  EXPECT_EQ(shown["frames"][1]["frame"], 1);
  const json& node = shown["frames"][0]["nodes"][0];
  EXPECT_EQ(node["node"], "grid");
  ASSERT_EQ(node["batches"].size(), 1u);
  EXPECT_EQ(node["batches"][0]["transform"], json::parse("[[1,0,0],[0,1,0],[0,0,1],[0,0,0]]"));
  const json& lines = node["batches"][0]["lines"];
  ASSERT_EQ(lines.size(), 9u);  // vertex 14 only: three reference axes, six current ones
  // The first reference axis: red, of unit length, from the vertex.
  EXPECT_EQ(std::vector<double>(lines[0].begin(), lines[0].begin() + 3), (std::vector<double>{2, 2, 0}));
  // A line is nine numbers: its start at 0 to 2, its end at 3 to 5 and its colour from 6 on.
  EXPECT_EQ(std::vector<double>(lines[0].begin() + 6, lines[0].end()), (std::vector<double>{1, 0, 0}));
  EXPECT_NEAR(std::hypot(lines[0][3].get<double>() - 2, lines[0][4].get<double>() - 2, lines[0][5].get<double>()), 1.0, 1e-6);
  EXPECT_EQ(lines[6][2], 0.25);  // the current axes after the morph start at the result
  // Mask 0.25 on the ramp is (0.5, 0, 0.25); 1.0 is yellow.
  ASSERT_EQ(node["maskColors"].size(), 36u);
  EXPECT_EQ(node["maskColors"][14], json::parse("[0.5,0,0.25]"));
  EXPECT_EQ(node["maskColors"][0], json::parse("[1,1,0]"));
  const std::string obj = ReadText("frames/grid_0000.obj");
  // The newlines on both sides make the search match a whole line: the position, then the colour
  // of the same vertex.
  EXPECT_NE(obj.find("\nv 2 2 0.25 0.5 0 0.25\n"), std::string::npos) << obj.substr(0, 400);
  EXPECT_NE(obj.find("\nv 0 0 1 1 1 0\n"), std::string::npos);
}

TEST_F(CliPaint, WithoutAShownMaskTheOutputsCarryNoColours) {
  WriteScene(Scene(1));
  ASSERT_EQ(Run({"bake", "scene.json", "--display", "shown.json", "--obj", "frames/", "-q"}).exitCode, 0);
  const json shown = json::parse(ReadText("shown.json"));
  EXPECT_TRUE(shown["frames"][0]["nodes"][0]["batches"].empty());
  EXPECT_FALSE(shown["frames"][0]["nodes"][0].contains("maskColors"));
  // The newline straight after z shows that no colour follows the position.
  EXPECT_NE(ReadText("frames/grid_0000.obj").find("\nv 0 0 1\n"), std::string::npos);
}

TEST_F(CliPaint, BadPaintEntriesAreOneClearLine) {
  struct Case {
    const char* key;
    json value;
    const char* message;
  };
  // Channels and targets are numbered from 1 in a scene, so with one of each, target 2 and channel
  // 3 are out of range. The paths in the messages count from 0.
  const std::vector<Case> cases = {
      {"target", 2, "paint[0].target: no target 2 in channel 1 (it has 1)"},
      {"channel", 3, "paint[0].channel: no channel 3 (the scene has 1)"},
      {"falloff", "smoth", "paint[0].strokes[0].falloff: unknown falloff 'smoth' (did you mean smooth?)"},
      {"radius", 0, "paint[0].strokes[0].radius: the brush radius must be positive"},
      {"points", json::array(), "paint[0].strokes[0].points: a stroke needs at least one brush position"},
  };
  for (const Case& c : cases) {
    json scene = Scene(1);
    // Channel and target belong to the paint entry, the other keys to its first stroke. The
    // std::string makes == compare characters and not pointers.
    if (std::string(c.key) == "target" || std::string(c.key) == "channel") scene["paint"][0][c.key] = c.value;
    else scene["paint"][0]["strokes"][0][c.key] = c.value;
    WriteScene(scene);
    const CliResult r = Run({"bake", "scene.json", "-q"});
    EXPECT_EQ(r.exitCode, 1) << c.key;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace cli_test
