// A sculpt that does not fit its posed mesh is refused with its likely cause, before a
// wrong target is built: another vertex order, another axis convention, another frame.
#include <gtest/gtest.h>

#include <cmath>

#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

// The animation has frames 0 to 8. The expected messages below spell out that range and the
// sculpt's frame 6, so they have to change along with these two constants.
constexpr int kFrames = 9;
constexpr int kSculptFrame = 6;

// The cylinder bent sideways, more with height and with the frame.
std::vector<Point3> Bent(const std::vector<Point3>& rest, int frame) {
  std::vector<Point3> out;
  // The shift in x is 0.04 * frame * z * z: none at frame 0, which is the rest shape, and 0.24 * 9
  // = 2.16 at the top (z 3) at frame 6.
  const float amount = 0.04f * static_cast<float>(frame);
  for (const Point3& p : rest) out.push_back({p.x + amount * p.z * p.z, p.y, p.z});
  return out;
}

// A bump on one side of the middle: most vertices stay where they were.
std::vector<Point3> WithBump(std::vector<Point3> shape) {
  // On the fixture's cylinder at frame 6 this moves 19 of 108 vertices, in the rings at z 1.125,
  // 1.5 and 1.875. The other 89 stay exactly on the pose, so a check on half the vertices still
  // sees a fit.
  for (Point3& p : shape)
    if (p.x > 0.5f && std::abs(p.z - 1.5f) < 0.6f) p += Point3(0.2f, 0, 0);
  return shape;
}

// A quarter turn about x, not a mirror: the top at (0, 0, 3) goes to (0, 3, 0). The braces build
// the new point before p is assigned, so p.y is still the old value when it is read.
std::vector<Point3> ZUpToYUp(std::vector<Point3> shape) {
  for (Point3& p : shape) p = {p.x, p.z, -p.y};
  return shape;
}

// Every test starts from the same bent cylinder, its scene and a matching sculpt in memory. The
// tests write that sculpt as it is or altered, and most pass it to Build to see whether the tool
// takes it and which cause it names.
class CliSculptChecks : public CliSceneTest {
 protected:
  void SetUp() override {
    // The base class makes the test folder, so this call must come before anything is written.
    CliSceneTest::SetUp();
    cylinder = CylinderMesh(12, 9, 1.0f, 3.0f);
    WriteObj("cyl.obj", cylinder, cylinder.positions);
    PointCacheData anim{.numPoints = cylinder.NumVerts(), .numSamples = kFrames, .points = {}};
    // Points are stored frame after frame, 108 for each, in the vertex order of the mesh.
    for (int f = 0; f < kFrames; ++f)
      for (const Point3& p : Bent(cylinder.positions, f)) anim.points.push_back(p);
    WritePC2("bend.pc2", anim);
    WriteScene({{"nodes", json::array({{{"name", "cyl"}, {"obj", "cyl.obj"}, {"animation", {{"pc2", "bend.pc2"}}}}})},
                {"modifier", {{"nodes", json::array({"cyl"})}, {"parameters", {{"SurfaceAlgorithm", 4}}}}}});
    // The bump is added to the posed shape at frame 6 and not to the rest shape, as the sculpt is
    // compared with the posed mesh.
    sculpt = WithBump(Bent(cylinder.positions, kSculptFrame));
  }
  // The frame is text so that "auto" can be passed as well as a number; further options such as
  // --force go last.
  CliResult Build(const std::string& sculptFile, const std::string& frame, const std::string& out = "fix.obj",
                  std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"build-target", "scene.json", "--frame", frame, "--sculpt", sculptFile, "-o", out};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  PolyMeshData cylinder;
  std::vector<Point3> sculpt;
};

TEST_F(CliSculptChecks, ASculptWithTheMeshsFacesInPlaceBuilds) {
  WriteObj("sculpt.obj", cylinder, sculpt);
  const CliResult r = Build("sculpt.obj", std::to_string(kSculptFrame), "deep/er/fix.obj");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "kelvane: wrote deep/er/fix.obj\n") << "the output folder is made";
  EXPECT_FALSE(ReadText("deep/er/fix.obj").empty());
}

TEST_F(CliSculptChecks, AReorderedSculptIsRefusedByItsFaces) {
  // The same shape written with its vertices in reverse order, the faces remapped to match.
  PolyMeshData reordered = cylinder;
  const int n = cylinder.NumVerts();
  std::vector<Point3> positions(n);
  for (int v = 0; v < n; ++v) positions[n - 1 - v] = sculpt[v];
  // Vertex v moves to 107 - v, and the corners follow, so the surface is the same and only the
  // numbering differs.
  for (int& c : reordered.cornerVerts) c = n - 1 - c;
  WriteObj("reordered.obj", reordered, positions);
  const CliResult r = Build("reordered.obj", std::to_string(kSculptFrame));
  EXPECT_EQ(r.exitCode, 1);
  // Faces and vertices count from 1 in this message. The first face is 0 1 13 12 in the mesh;
  // reversed it is 107 106 94 95, printed as 108 107 95 96.
  const std::string expected = "kelvane: the sculpt's faces are not those of 'cyl': " + std::to_string(cylinder.NumFaces()) +
                               " of " + std::to_string(cylinder.NumFaces()) +
                               " faces differ, the first is face 1 (108 107 95 96 in the sculpt, 1 2 14 13 in 'cyl'): a "
                               "sculpt keeps the mesh's faces and vertex order (--force builds anyway)\n";
  EXPECT_EQ(r.err, expected);
  EXPECT_TRUE(ReadText("fix.obj").empty());
  // Without faces the placement check still refuses it: its vertices are not where the pose has them.
  PolyMeshData pointsOnly;
  WriteObj("points.obj", pointsOnly, positions);
  const CliResult points = Build("points.obj", std::to_string(kSculptFrame));
  EXPECT_EQ(points.exitCode, 1);
  EXPECT_NE(points.err.find("kelvane: the sculpt is not on the posed mesh of 'cyl' at frame 6: half its vertices lie"),
            std::string::npos)
      << points.err;
  EXPECT_EQ(Build("reordered.obj", std::to_string(kSculptFrame), "fix.obj", {"--force"}).exitCode, 0);
}

TEST_F(CliSculptChecks, AYUpSculptNamesTheAxisConversion) {
  // The faces are the mesh's own here, so the face check has nothing to object to and the refusal
  // comes from the placement.
  WriteObj("yup.obj", cylinder, ZUpToYUp(sculpt));
  const CliResult r = Build("yup.obj", std::to_string(kSculptFrame));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("; the sculpt looks like the posed mesh turned from Z up to Y up: export with Up Z "
                       "(--force builds anyway)\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_TRUE(ReadText("fix.obj").empty());
  // The same for a mirror, named by its mapping.
  std::vector<Point3> mirrored = sculpt;
  // Bend and bump depend only on x and z, so the mirrored shape covers the same places as before.
  // Only a comparison vertex by vertex can tell: in the bottom ring, vertex 3 at (0, 1, 0) lands
  // where vertex 9 was.
  for (Point3& p : mirrored) p.y = -p.y;
  WriteObj("mirror.obj", cylinder, mirrored);
  const CliResult m = Build("mirror.obj", std::to_string(kSculptFrame));
  EXPECT_NE(m.err.find("with its axes turned: (x, y, z) became (x, -y, z): export it without that axis conversion"),
            std::string::npos)
      << m.err;
}

TEST_F(CliSculptChecks, ASculptOfAnotherFrameNamesItAndFrameAutoBuildsThere) {
  WriteObj("sculpt.obj", cylinder, sculpt);
  // Frame 5 lies within the tolerance of the mesh's size, frame 2 beyond it: both are named.
  for (const char* wrong : {"2", "5"}) {
    // At mid height (z 1.5) the pose of frame 5 is 0.04 * 2.25 = 0.09 away from that of frame 6,
    // and the pose of frame 2 is 0.36 away. The nearer one is still refused, because another frame
    // fits better.
    const CliResult r = Build("sculpt.obj", wrong);
    EXPECT_EQ(r.exitCode, 1) << wrong;
    EXPECT_NE(r.err.find(std::string("kelvane: the sculpt is not on the posed mesh of 'cyl' at frame ") + wrong),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; it fits the posed mesh at frame 6: build with --frame 6 (or --frame auto) (--force builds "
                         "anyway)\n"),
              std::string::npos)
        << r.err;
  }
  const CliResult automatic = Build("sculpt.obj", "auto", "auto.obj");
  ASSERT_EQ(automatic.exitCode, 0) << automatic.err;
  EXPECT_EQ(automatic.err, "kelvane: the sculpt fits the posed mesh at frame 6; building there\nkelvane: wrote auto.obj\n");
  ASSERT_EQ(Build("sculpt.obj", "6", "six.obj").exitCode, 0);
  // Equal bytes show that auto only chooses the frame and then builds as --frame 6 does.
  EXPECT_EQ(ReadText("auto.obj"), ReadText("six.obj"));
  EXPECT_EQ(Build("sculpt.obj", "2", "forced.obj", {"--force"}).exitCode, 0);
  // No frame fits a turned sculpt: --frame auto names the turn.
  WriteObj("yup.obj", cylinder, ZUpToYUp(sculpt));
  const CliResult none = Build("yup.obj", "auto");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("(nor at any other frame of 0 to 8)"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("turned from Z up to Y up: export with Up Z"), std::string::npos) << none.err;
}

TEST_F(CliSculptChecks, ABakeWarnsOnceOfAnAnimationTurnedOffItsMesh) {
  PointCacheData anim{.numPoints = cylinder.NumVerts(), .numSamples = 3, .points = {}};
  // Frame 0 is the unbent mesh, so the turn is the only difference between the first sample and
  // cyl.obj.
  for (int f = 0; f < 3; ++f)
    for (const Point3& p : ZUpToYUp(Bent(cylinder.positions, f))) anim.points.push_back(p);
  WritePC2("yup.pc2", anim);
  // The second file name leaves scene.json from SetUp in place for the last check of this test.
  WriteScene({{"nodes", json::array({{{"name", "cyl"}, {"obj", "cyl.obj"}, {"animation", {{"pc2", "yup.pc2"}}}}})},
              {"modifier", {{"nodes", json::array({"cyl"})}}}},
             "yup.json");
  const CliResult r = Run({"bake", "yup.json", "--pc2", "out.pc2", "-q"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("kelvane: warning: yup.pc2: its first sample (frame 0) is far from the mesh of cyl.obj: half its "
                       "vertices lie"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("; the animation looks like the mesh turned from Z up to Y up: export with Up Z\n"), std::string::npos)
      << r.err;
  // All three samples are turned, yet there is one line in all, and it appears in spite of -q.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  // A posed first sample is no reason to warn.
  EXPECT_EQ(Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"}).err, "");
}

TEST_F(CliSculptChecks, TheGuidesRefusalAndFrameAutoPrintWhatItShows) {
  // The examples are copied so that the command can use the paths as the guide prints them while
  // its output stays in the test folder.
  std::filesystem::copy(std::string(KELVANE_SOURCE_DIR) + "/examples", Path("examples"),
                        std::filesystem::copy_options::recursive);
  const std::string scene = "examples/bent_cylinder/rig.json", sculptFile = "examples/bent_cylinder/sculpt_0012.obj";
  for (const auto& [frame, code] : {std::pair{"10", 1}, {"auto", 0}}) {
    const std::vector<std::string> args = {"build-target", scene, "--frame", frame, "--sculpt", sculptFile, "-o", "out/fix.obj"};
    std::string command = "kelvane";
    for (const std::string& a : args) command += " " + a;
    const std::string expected = DocumentedOutput(command);
    // An empty result means that the guide does not show this exact command, so changing an
    // argument here or there breaks the match.
    ASSERT_FALSE(expected.empty()) << command;
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, code) << r.err;
    EXPECT_EQ(r.err, expected);
  }
}

}  // namespace
}  // namespace cli_test
