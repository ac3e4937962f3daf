// The corrective workflow end to end: a sculpt made on the posed mesh at a frame becomes a
// target through "kelvane build-target", a bake with that target gives the sculpt back at
// that frame; "kelvane extract-target" writes a saved target's shape; each refusal is one
// line, exit code 1 and no output.
#include <gtest/gtest.h>

#include <cmath>

#include "app/io/obj_reader.h"
#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

constexpr int kPosedFrame = 4;

// Twisted about the cylinder's axis and bent sideways, more with height, fully at the
// posed frame: a deformation no rigid motion matches.
std::vector<Point3> Posed(const std::vector<Point3>& rest, float amount) {
  std::vector<Point3> out;
  for (const Point3& p : rest) {
    const float a = 0.45f * amount * p.z;
    out.push_back({p.x * std::cos(a) - p.y * std::sin(a) + 0.2f * amount * p.z * p.z, p.x * std::sin(a) + p.y * std::cos(a),
                   p.z * (1.0f - 0.05f * amount)});
  }
  return out;
}

// A fix on the posed mesh: a bump pushed out around the middle ring, different per vertex.
std::vector<Point3> Sculpted(const std::vector<Point3>& posed) {
  std::vector<Point3> out = posed;
  for (size_t v = 0; v < out.size(); ++v) {
    const float bump = 0.25f * std::exp(-std::pow(posed[v].z - 1.4f, 2.0f));
    out[v] += Point3(bump * (1.0f + 0.1f * static_cast<float>(v % 3)), -0.5f * bump, 0.3f * bump);
  }
  return out;
}

void ExpectNear(const std::vector<Point3>& got, const std::vector<Point3>& expected, float tolerance, const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  float worst = 0.0f;
  for (size_t v = 0; v < got.size(); ++v) worst = std::max(worst, Length(got[v] - expected[v]));
  EXPECT_LE(worst, tolerance) << what;
}

class CliTarget : public CliSceneTest {
 protected:
  // The cylinder and its animation, posed fully at kPosedFrame (`amount` 0: never moves).
  void WriteCylinder(bool uvs, float amount) {
    cylinder = CylinderMesh(10, 8, 1.0f, 3.0f);
    if (!uvs) {
      cylinder.uvs.clear();
      cylinder.cornerUVs.clear();
    }
    WriteObj("cyl.obj", cylinder, cylinder.positions);
    PointCacheData anim;
    anim.numPoints = cylinder.NumVerts();
    anim.numSamples = kPosedFrame + 1;
    for (int f = 0; f <= kPosedFrame; ++f)
      for (const Point3& p : Posed(cylinder.positions, amount * static_cast<float>(f) / kPosedFrame)) anim.points.push_back(p);
    WritePC2("pose.pc2", anim);
    posed = Posed(cylinder.positions, amount);
    sculpt = Sculpted(posed);
    WriteObj("sculpt.obj", cylinder, sculpt);
  }
  // The scene without channels, and the same scene with a channel on the built target.
  void WriteScenes(int algorithm) {
    const json nodes = json::array({{{"name", "cyl"}, {"obj", "cyl.obj"}, {"animation", {{"pc2", "pose.pc2"}}}}});
    const json modifier = {{"nodes", json::array({"cyl"})},
                           {"parameters", {{"SurfaceAlgorithm", algorithm}, {"MorphUVDominance", 1}}}};
    WriteScene({{"nodes", nodes}, {"modifier", modifier}}, "posed.json");
    json withTarget = nodes;
    withTarget.push_back({{"name", "fix"}, {"obj", "fix.obj"}});
    WriteScene({{"nodes", withTarget},
                {"modifier", modifier},
                {"channels", json::array({{{"name", "fix"},
                                           {"targets", json::array({{{"node", "fix"}}})},
                                           {"settings", {{"MorphType", 1}, {"UVDominance", 1}, {"MapChannel", 1}}}}})}},
               "corrected.json");
  }
  CliResult BuildTarget(const std::string& sculptFile = "sculpt.obj", const std::string& scene = "posed.json") {
    return Run({"build-target", scene, "--frame", std::to_string(kPosedFrame), "--sculpt", sculptFile, "-o", "fix.obj"});
  }

  PolyMeshData cylinder;
  std::vector<Point3> posed, sculpt;
};

TEST_F(CliTarget, ABakeWithTheBuiltTargetGivesBackTheSculptAtItsFrame) {
  // 0 and 3 read map coordinates; the others work on a mesh without them.
  for (const int algorithm : {0, 1, 2, 3, 4, 5}) {
    const std::string what = "SurfaceAlgorithm " + std::to_string(algorithm);
    WriteCylinder(/*uvs=*/algorithm == 0 || algorithm == 3, 1.0f);
    WriteScenes(algorithm);
    const CliResult built = BuildTarget();
    ASSERT_EQ(built.exitCode, 0) << what << ": " << built.err;
    EXPECT_EQ(built.err, "kelvane: wrote fix.obj\n") << what;
    // The target is a rest-space shape: it differs from the sculpt made on the pose.
    const PolyMeshData fix = ReadObjFile(Path("fix.obj"));
    EXPECT_EQ(fix.cornerVerts, cylinder.cornerVerts) << what;
    EXPECT_GT(Length(fix.positions[40] - sculpt[40]), 0.5f) << what;

    const CliResult baked = Run({"bake", "corrected.json", "--pc2", "out.pc2", "-q"});
    ASSERT_EQ(baked.exitCode, 0) << what << ": " << baked.err;
    const PointCacheData out = ReadPC2("out.pc2");
    ASSERT_EQ(out.numSamples, kPosedFrame + 1) << what;
    ExpectNear({out.Sample(kPosedFrame), out.Sample(kPosedFrame) + out.numPoints}, sculpt, 1e-4f, what);
  }
}

TEST_F(CliTarget, WithoutDeformationTheBuiltTargetIsTheSculpt) {
  WriteCylinder(/*uvs=*/true, 0.0f);
  WriteScenes(4);
  ASSERT_EQ(BuildTarget().exitCode, 0);
  ExpectNear(ReadObjFile(Path("fix.obj")).positions, sculpt, 1e-5f, "rest pose");
}

TEST_F(CliTarget, SettingsThatWouldNotGiveTheSculptBackAreNamed) {
  WriteCylinder(/*uvs=*/false, 1.0f);
  // FirstFaceEdge builds different u and v frames; without MorphUVDominance 1 the target misses.
  WriteScene({{"nodes", json::array({{{"name", "cyl"}, {"obj", "cyl.obj"}, {"animation", {{"pc2", "pose.pc2"}}}},
                                     {{"name", "bump"}, {"obj", "sculpt.obj"}}})},
              {"modifier", {{"nodes", json::array({"cyl"})}, {"parameters", {{"SurfaceAlgorithm", 1}}}}},
              {"channels", json::array({{{"targets", json::array({{{"node", "bump"}}})}}})}},
             "posed.json");
  const CliResult r = BuildTarget();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("kelvane: warning: SurfaceAlgorithm 1 builds different u- and v-dominant frames"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("kelvane: warning: the scene's channels already move 'cyl' at frame 4"), std::string::npos) << r.err;
}

TEST_F(CliTarget, RefusalsAreOneLineWithNoOutput) {
  WriteCylinder(/*uvs=*/false, 1.0f);
  WriteScenes(4);
  const PolyMeshData small = GridMesh(3, 3);
  WriteObj("small.obj", small, small.positions);
  // MapGradient on a mesh without map coordinates: the modifier never caches a reference.
  WriteScene({{"nodes", json::array({{{"name", "cyl"}, {"obj", "cyl.obj"}}})},
              {"modifier", {{"nodes", json::array({"cyl"})}, {"parameters", {{"SurfaceAlgorithm", 0}}}}}},
             "nouv.json");
  WriteScene({{"nodes", json::array({{{"name", "a"}, {"obj", "cyl.obj"}}, {{"name", "b"}, {"obj", "cyl.obj"}}})},
              {"modifier", {{"nodes", json::array({"a", "b"})}}}},
             "two.json");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;
    int lines = 1;
  };
  const std::string frame = std::to_string(kPosedFrame);
  const std::vector<Case> cases = {
      {"fewer sculpt vertices",
       {"build-target", "posed.json", "--frame", frame, "--sculpt", "small.obj", "-o", "fix.obj"},
       "kelvane: the sculpt has 9 vertices but 'cyl' has 80: a sculpt keeps the mesh's vertices and their order\n"},
      // --force: the sculpt of the pose is not on this scene's mesh, which would be refused first.
      {"no reference data",
       {"build-target", "nouv.json", "--frame", "0", "--sculpt", "sculpt.obj", "-o", "fix.obj", "--force"},
       "kelvane: the modifier has no reference data for 'cyl' at frame 0 (its evaluation stopped; see the messages above)\n",
       2},
      {"several nodes",
       {"build-target", "two.json", "--frame", "0", "--sculpt", "sculpt.obj", "-o", "fix.obj"},
       "kelvane: the modifier sits on several nodes (a, b): name one with --node\n"},
      {"unknown node",
       {"build-target", "two.json", "--frame", "0", "--sculpt", "sculpt.obj", "-o", "fix.obj", "--node", "c"},
       "kelvane: the modifier does not sit on a node named 'c'"},
      {"output replaces the sculpt",
       {"build-target", "posed.json", "--frame", frame, "--sculpt", "sculpt.obj", "-o", "sculpt.obj"},
       "kelvane: cannot write sculpt.obj: it is an input of this command\n"},
      {"unreachable frame",
       {"build-target", "posed.json", "--frame", "99999999", "--sculpt", "sculpt.obj", "-o", "fix.obj"},
       "kelvane: frame 99999999 is outside the frames a bake can reach"},
      {"missing saved modifier",
       {"extract-target", "posed.json", "--load", "none.kvs", "--channel", "1", "--target", "1", "-o", "t.obj"},
       "kelvane: cannot read none.kvs: no such file\n"},
  };
  const std::vector<std::string> inputs = {"cyl.obj",    "pose.pc2",       "sculpt.obj", "small.obj",
                                           "posed.json", "corrected.json", "nouv.json",  "two.json"};
  for (const Case& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.lines) << c.name << ": " << r.err;
    EXPECT_EQ(FilesExcept(inputs), std::vector<std::string>()) << c.name;
  }
}

TEST_F(CliTarget, ExtractTargetWritesTheSavedShape) {
  WriteCylinder(/*uvs=*/false, 1.0f);
  WriteScenes(4);
  ASSERT_EQ(BuildTarget().exitCode, 0);
  const std::vector<Point3> fix = ReadObjFile(Path("fix.obj")).positions;
  ASSERT_EQ(Run({"bake", "corrected.json", "--save", "fix.kvs", "-q"}).exitCode, 0);
  std::filesystem::remove(Path("fix.obj"));  // the saved modifier holds the shape
  const CliResult r =
      Run({"extract-target", "posed.json", "--load", "fix.kvs", "--channel", "1", "--target", "1", "-o", "back.obj"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const PolyMeshData back = ReadObjFile(Path("back.obj"));
  EXPECT_EQ(back.positions, fix);
  EXPECT_EQ(back.cornerVerts, cylinder.cornerVerts);
  for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--channel", "2", "--target", "1"},
            "kelvane: there is no channel 2: the modifier has 1 channel (numbered from 1)\n"},
           {{"--channel", "1", "--target", "0"}, "kelvane: channel 1 has no target 0: it has 1 (numbered from 1)\n"}}) {
    std::vector<std::string> all = {"extract-target", "posed.json", "--load", "fix.kvs", "-o", "no.obj"};
    all.insert(all.end(), args.begin(), args.end());
    const CliResult bad = Run(all);
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, message);
    EXPECT_FALSE(std::filesystem::exists(Path("no.obj")));
  }
}

}  // namespace
}  // namespace cli_test
