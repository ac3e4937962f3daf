// The tool's command line and what it says about a scene: version, unknown commands, the
// parameter meanings, warnings on values outside a parameter's valid ones, and the exit
// code of a bake whose modifier reported an error.
#include <gtest/gtest.h>

#include "app/scene/param_meanings.h"
#include "cli_scene_fixture.h"
#include "host/wstr.h"
#include "params/param_description.h"

using nlohmann::json;

namespace cli_test {
namespace {

// The loop finds a meaning for each parameter; the equal sizes then rule out meanings left over
// for parameters that no longer exist.
TEST(ParamMeanings, EveryParameterHasOneAndNamedValuesReadBack) {
  for (const ParamDef& d : KelvaneParamDescription().params)
    EXPECT_NE(FindParamMeaning(ToUtf8(d.internalName)), nullptr) << ToUtf8(d.internalName);
  EXPECT_EQ(ParamMeanings().size(), KelvaneParamDescription().params.size());
  EXPECT_EQ(ValidValuesText(*FindParamMeaning("MorphType")), "0 object space, 1 surface space");
  EXPECT_EQ(ValidValuesText(*FindParamMeaning("WhichMap")), "0..99");
  EXPECT_EQ(ValidValuesText(*FindParamMeaning("MorphBlurSteps")), "0 or more");
  // A parameter without limits has an empty text, and OutOfRangeNote accepts any number for it,
  // such as the -3.5 below.
  EXPECT_EQ(ValidValuesText(*FindParamMeaning("WeightList")), "");
}

TEST(ParamMeanings, OnlyValuesOutsideTheValidOnesGetANote) {
  struct Case {
    const char* name;
    double value;
    const char* note;  // nullptr: valid
  };
  // The rows sit on both sides of each limit: 5 and 6 for SurfaceAlgorithm, 99 and 100 for
  // WhichMap, 0 and -1 for MorphBlurSteps.
  const Case cases[] = {
      {"MorphType", 1, nullptr},
      {"MorphType", 7,
       "MorphType 7 is not one of its values (0 object space, 1 surface space): any other non-zero value acts as 1 "
       "only while some channel has MorphType 1; otherwise the deformed mesh's frames are not built and "
       "the offsets are not carried by them"},
      {"UseReferenceSelection", -1, nullptr},
      {"SurfaceAlgorithm", 5, nullptr},
      {"SurfaceAlgorithm", 6,
       "SurfaceAlgorithm 6 is not one of its values (0 MapGradient (needs UVs), 1 FirstFaceEdge, "
       "2 IndexGradient, 3 MapGradientRaw (needs UVs), 4 WeightedEdgeBlend, 5 EdgeClosestToUp): "
       "any other value acts as 5"},
      {"WhichMap", 0, nullptr},
      {"WhichMap", 99, nullptr},
      {"WhichMap", 100, "WhichMap 100 is outside 0..99"},
      {"MorphBlurSteps", 0, nullptr},
      {"MorphBlurSteps", -1, "MorphBlurSteps -1 is outside 0 or more"},
      {"WeightList", -3.5, nullptr},
  };
  for (const Case& c : cases) {
    const auto note = OutOfRangeNote(*FindParamMeaning(c.name), c.value);
    // value_or turns a missing note into a readable mismatch instead of reading an empty optional.
    if (c.note) EXPECT_EQ(note.value_or("(none)"), c.note);
    else EXPECT_FALSE(note.has_value()) << c.name << " " << c.value << ": " << *note;
  }
}

class CliCommands : public CliSceneTest {
 protected:
  // A 4 x 3 grid turned a quarter about x by its animation; "target" lifts one vertex, "same"
  // is the grid itself. `channels` and `calls` complete the scene.
  void WriteScene(const json& modifierParameters, const json& channels, const json& calls = json::array(), bool uvs = true) {
    PolyMeshData grid = GridMesh(4, 3);
    // Both lists go together, since the corner entries index into uvs and would point at nothing
    // if only uvs were cleared.
    if (!uvs) {
      grid.uvs.clear();
      grid.cornerUVs.clear();
    }
    std::vector<Point3> target = grid.positions, turned;
    // The 4 x 3 grid has 12 vertices, so index 5 exists. Only this vertex differs between "target"
    // and "same".
    target[5].z += 0.5f;
    // (x, y, z) becomes (x, -z, y). The lift (0, 0, 0.5) turns into (0, -0.5, 0) when the surface
    // carries it, but stays (0, 0, 0.5) in object space; frame 1 thus tells the two morph types
    // apart.
    for (const Point3& p : grid.positions) turned.push_back({p.x, -p.z, p.y});
    WriteObj("grid.obj", grid, grid.positions);
    WriteObj("target.obj", grid, target);
    PointCacheData anim;
    anim.numPoints = grid.NumVerts();
    anim.numSamples = 2;
    // The first sample is the rest pose and the second the turned one, matching frames 0 and 1.
    anim.points = grid.positions;
    anim.points.insert(anim.points.end(), turned.begin(), turned.end());
    WritePC2("turn.pc2", anim);
    WritePC2("shape.pc2", {.numPoints = grid.NumVerts(), .numSamples = 1, .points = target});
    // The qualifier is needed because this class's own WriteScene hides the inherited one.
    CliSceneTest::WriteScene(
        {{"nodes", json::array({{{"name", "grid"}, {"obj", "grid.obj"}, {"animation", {{"pc2", "turn.pc2"}}}},
                                {{"name", "target"}, {"obj", "target.obj"}},
                                {{"name", "same"}, {"obj", "grid.obj"}}})},
         {"modifier", {{"nodes", json::array({"grid"})}, {"parameters", modifierParameters}}},
         {"channels", channels},
         {"calls", calls},
         {"frames", {{"start", 0}, {"end", 1}}}});
  }
  static json Channel(const std::string& node, int morphType) {
    return {{"targets", json::array({{{"node", node}}})}, {"settings", {{"MorphType", morphType}}}};
  }
};

TEST_F(CliCommands, VersionAndUnknownCommands) {
  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "kelvane 0.1\n");
  // Two swapped letters are close enough for a suggestion; "frobnicate" resembles no command and
  // gets only the list.
  const CliResult near = Run({"bkae", "scene.json"});
  EXPECT_EQ(near.exitCode, 2);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text begins this way; what follows is left open.
  EXPECT_EQ(
      near.err.rfind(
          "kelvane: unknown command 'bkae' (did you mean bake?); the commands are bake, view, inspect, params, functions", 0),
      0u)
      << near.err;
  const CliResult far = Run({"frobnicate"});
  EXPECT_EQ(far.exitCode, 2);
  EXPECT_EQ(far.err.rfind("kelvane: unknown command 'frobnicate'; the commands are bake,", 0), 0u) << far.err;
}

TEST_F(CliCommands, ParamsShowsMeaningsAndValuesOfTheNamedParameters) {
  const CliResult r = Run({"params", "SurfaceAlgorithm", "UpVector"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("32   SurfaceAlgorithm                 int              4\n     How the per-vertex frames are built."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("     values: 0 +Z, 1 +Y, 2 +X; any other value acts as 0\n"), std::string::npos) << r.out;
  // Only the named parameters may be printed, so another parameter's name must not appear.
  EXPECT_EQ(r.out.find("MorphType"), std::string::npos);
  const CliResult unknown = Run({"params", "SurfaceAlgoritm"});
  // An unknown parameter exits with 1, an unknown command with 2.
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.err, "kelvane: unknown parameter 'SurfaceAlgoritm' (did you mean SurfaceAlgorithm?)\n");
}

TEST_F(CliCommands, AValueOutsideTheValidOnesWarnsAndStillReachesTheModifier) {
  // Beside a channel with MorphType 1, a non-zero MorphType acts as 1; the tool passing 0
  // or nothing would give the object-space result.
  for (int morphType : {0, 1}) {
    // "same" has no offsets and so moves nothing, but its MorphType 1 gets the deformed mesh's
    // frames built, which the second channel's 7 depends on.
    WriteScene(json::object(), json::array({Channel("same", 1), Channel("target", morphType)}));
    ASSERT_EQ(Run({"bake", "scene.json", "--pc2", std::to_string(morphType) + ".pc2", "-q"}).exitCode, 0);
  }
  // If types 0 and 1 baked alike, the final comparison of 7 with 1 would prove nothing.
  ASSERT_NE(ReadPC2("0.pc2").points, ReadPC2("1.pc2").points);
  WriteScene(json::object(), json::array({Channel("same", 1), Channel("target", 7)}));
  const CliResult r = Run({"bake", "scene.json", "--pc2", "7.pc2", "-q"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("kelvane: warning: scene.json: channels[1].settings.MorphType: MorphType 7 is not one of its values "
                       "(0 object space, 1 surface space)"),
            std::string::npos)
      << r.err;
  // One line break means one message: the warning appears once although two frames were baked, and
  // -q does not silence it.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(ReadPC2("7.pc2").points, ReadPC2("1.pc2").points);
}

TEST_F(CliCommands, AModifierErrorWritesTheOutputsAndExitsWithThree) {
  // MapGradient needs map coordinates the mesh does not have: every frame aborts.
  WriteScene({{"SurfaceAlgorithm", 0}}, json::array({Channel("target", 1)}), json::array(), /*uvs=*/false);
  const CliResult r = Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // Compared in full, so the wording has to match to the letter; two frames give the count 2.
  EXPECT_EQ(r.err,
            "kelvane: error: Reference Mesh Mapping Channel Invalid (surface algoritm uses mapping coordinates (2 times)\n");
  // The cache still holds both frames, so exit code 3 does not mean that the output is missing.
  EXPECT_EQ(ReadPC2("out.pc2").numSamples, 2);
  // A warning alone keeps 0: a point cache whose file went away cannot preload.
  WriteScene(json::object(), json::array({{{"targets", json::array({{{"pc2", "shape.pc2"}}})}}}),
             json::array({{{"function", "setPC2filename"}, {"args", {1, 1, "gone.pc2"}}}}));
  // The call renames the file after the scene has set up the target. Each of the two frames then
  // gives two different warnings; equal texts merge and different ones stay apart, which leaves
  // two lines, each counted twice.
  const CliResult warned = Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"});
  EXPECT_EQ(warned.exitCode, 0) << warned.err;
  EXPECT_EQ(
      warned.err,
      "kelvane: warning: channel 0: Pointcache could not preload (2 times)\nkelvane: warning: channel 0: marked red (2 times)\n");
}

}  // namespace
}  // namespace cli_test
