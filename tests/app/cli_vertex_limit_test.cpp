/*
 * Bakes a small grid whose one target lifts each vertex by its own known height, then reads the
 * PC2 back to see which vertices a vertexLimit let through. The scene has to be written first,
 * because that step also stores the rest positions in `base`, which the baked points are compared
 * with.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

class CliVertexLimit : public CliSceneTest {
 protected:
  // A grid and a target raising vertex v by (v + 1) / 8; the modifier with `limit`.
  void WriteLimitedScene(const json& limit, const json& selection = nullptr) {
    const PolyMeshData grid = GridMesh(4, 3);
    base = grid.positions;
    std::vector<Point3> raised = base;
    // The heights run from 0.125 at vertex 0 to 1.5 at vertex 11. None is zero, so a moved vertex
    // shows, and none repeats, so a vertex given another's offset fails the height check in Moved.
    for (size_t v = 0; v < raised.size(); ++v) raised[v].z += static_cast<float>(v + 1) / 8.0f;
    WriteObj("base.obj", grid, base);
    WriteObj("target.obj", grid, raised);
    json baseNode = {{"name", "base"}, {"obj", "base.obj"}};
    if (!selection.is_null()) baseNode["selection"] = selection;
    WriteScene({{"nodes", json::array({baseNode, {{"name", "target"}, {"obj", "target.obj"}}})},
                {"modifier", {{"nodes", json::array({"base"})}, {"vertexLimit", limit}}},
                {"channels", json::array({{{"targets", json::array({{{"node", "target"}}})}}})}});
  }
  // The 0-based vertices the bake moved.
  std::set<int> Moved() {
    const CliResult r = Run({"bake", "scene.json", "--start", "0", "--end", "0", "--pc2", "out.pc2", "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::set<int> moved;
    const PointCacheData out = ReadPC2("out.pc2");
    // A vertex outside the limit must equal its rest position; one that differs must have its full
    // height, so a partly applied offset fails instead of just counting as moved.
    for (int v = 0; v < out.numPoints; ++v)
      if (!(out.Sample(0)[v] == base[static_cast<size_t>(v)])) {
        EXPECT_FLOAT_EQ(out.Sample(0)[v].z, static_cast<float>(v + 1) / 8.0f) << v;
        moved.insert(v);
      }
    return moved;
  }
  std::vector<Point3> base;
};

TEST_F(CliVertexLimit, ListedVerticesAreOneBased) {
  // 2, 12 and 5 become the 0-based 1, 11 and 4. The list is unsorted and includes the grid's last
  // vertex.
  WriteLimitedScene(json::array({2, 12, 5}));
  EXPECT_EQ(Moved(), (std::set<int>{1, 4, 11}));
}

TEST_F(CliVertexLimit, SelectionTakesTheSelectedVerticesBelowTheModifier) {
  // Selection numbers are 0-based, unlike the entries of a vertexLimit list, so 3 and 7 come back
  // unchanged.
  WriteLimitedScene("selection", {{"level", "vertex"}, {"vertices", json::array({3, 7})}});
  EXPECT_EQ(Moved(), (std::set<int>{3, 7}));
}

TEST_F(CliVertexLimit, EmptySelectionMovesNothingAndFailsTheBake) {
  WriteLimitedScene("selection", {{"level", "vertex"}, {"vertices", json::array()}});
  const CliResult r = Run({"bake", "scene.json", "--start", "0", "--end", "1", "--pc2", "out.pc2", "-q"});
  // Frames 0 and 1 each meet the empty list, hence "2 times". Despite the failing exit code the
  // file is written, with the rest positions in it.
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("Vert Limit Array Empty, skipping (2 times)"), std::string::npos) << r.err;
  const PointCacheData out = ReadPC2("out.pc2");
  for (int v = 0; v < out.numPoints; ++v) EXPECT_EQ(out.Sample(1)[v], base[static_cast<size_t>(v)]) << v;
}

TEST_F(CliVertexLimit, BadLimitsAreRefusedWithTheirPlace) {
  struct Case {
    json limit;
    std::string message;
  };
  // The bracketed index counts entries from 0. In the last case each entry is a valid vertex
  // number, so only the count, 13 against 12, is refused.
  for (const Case& c :
       {Case{json::array({1, 0}), "modifier.vertexLimit[1]: vertex numbers start at 1"},
        Case{json::array({13}), "modifier.vertexLimit[0]: vertex 13 is past the last vertex of 'base' (12)"},
        Case{"all", "modifier.vertexLimit: expected \"selection\" or an array of vertex numbers"},
        Case{json(std::vector<int>(13, 1)), "modifier.vertexLimit: 13 entries, more than the 12 vertices of 'base'"}}) {
    WriteLimitedScene(c.limit);
    const CliResult r = Run({"bake", "scene.json", "--start", "0", "--end", "0", "--pc2", "out.pc2", "-q"});
    EXPECT_NE(r.exitCode, 0) << c.limit;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(ReadText("out.pc2").empty());
  }
}

// The saved modifier keeps the list and the listed caches: a bake from it gives the bytes
// of the bake that saved it.
TEST_F(CliVertexLimit, SavedModifierBakesTheSameBytes) {
  // Both passes write the selection, but only the second limit refers to it.
  for (const json& limit : {json::array({2, 12, 5}), json("selection")}) {
    WriteLimitedScene(limit, {{"level", "vertex"}, {"vertices", json::array({3, 7})}});
    const CliResult saved = Run({"bake", "scene.json", "--start", "0", "--end", "1", "--pc2", "a.pc2", "--save", "m.kvm"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const CliResult loaded = Run({"bake", "scene.json", "--start", "0", "--end", "1", "--pc2", "b.pc2", "--load", "m.kvm"});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_EQ(loaded.err.find("warning"), std::string::npos) << limit << ": " << loaded.err;
    EXPECT_EQ(ReadText("b.pc2"), ReadText("a.pc2")) << limit;
  }
}

}  // namespace
}  // namespace cli_test
