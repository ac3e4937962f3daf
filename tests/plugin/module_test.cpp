// The modifier library as a loadable module, opened through the host's loader.
#include <gtest/gtest.h>

#include "app/bake/bake_runner.h"
#include "app/cli_scene_fixture.h"
#include "app/scene/scene_builder.h"
#include "host/plugin_loader.h"
#include "plugin/library_exports.h"
#include "script/ikelvane_fp.h"

using nlohmann::json;

namespace {

// Loads the modifier library through the host's loader while the same library is also linked into
// the test program, so two copies exist side by side. OpenModule reports a failure with the
// loader's message and returns null, which is why its callers assert before using the result. The
// first tests check what the loader reads from the module and what it refuses. The last one bakes
// the same scene with each copy's class and expects equal points.
std::unique_ptr<PluginLibrary> OpenModule() {
  std::string error;
  auto lib = PluginLibrary::Open(KELVANE_PLUGIN_PATH, &error);
  EXPECT_NE(lib, nullptr) << error;
  return lib;
}

TEST(PluginModuleTest, LoaderReachesTheClassThroughTheExports) {
  auto lib = OpenModule();
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->Version(), 0x3A982800u);
  EXPECT_EQ(lib->NumClasses(), 1);
  // The two copies keep their text at different addresses, so the characters are compared and not
  // the pointers.
  EXPECT_STREQ(lib->Description(), LibDescription());
  EXPECT_EQ(lib->GetClassDesc(1), nullptr);
  ClassDesc* cd = lib->GetClassDesc(0);
  ASSERT_NE(cd, nullptr);
  EXPECT_NE(cd, LibClassDesc(0));  // the module's own descriptor, with its own resources
  EXPECT_NE(cd->HInstance(), LibClassDesc(0)->HInstance());
  EXPECT_EQ(cd->SuperClassID(), 0x810u);
  EXPECT_EQ(cd->ClassID(), Class_ID(0x7E4D7747, 0xBA5FB623));
  EXPECT_STREQ(cd->ClassName(), L"Kelvane");
  // Declared after lib, so both objects are destroyed before the library that holds their code is
  // let go.
  std::unique_ptr<Animatable> a(cd->Create(FALSE)), b(cd->Create(FALSE));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->SuperClassID(), 0x810u);
  EXPECT_NE(a->GetInterface(KELVANE_FP_INTERFACE_ID), nullptr);
}

TEST(PluginModuleTest, LoaderRefusesWhatIsNoPlugin) {
  std::string error;
  EXPECT_EQ(PluginLibrary::Open("/nonexistent/kelvane.so", &error), nullptr);
  EXPECT_NE(error.find("nonexistent"), std::string::npos) << error;
  // A real shared library that opens but has no plugin exports, so the refusal comes from the
  // missing function and not from a missing file.
  EXPECT_EQ(PluginLibrary::Open("libm.so.6", &error), nullptr);
  EXPECT_EQ(error, "the library does not export LibDescription");
  // Against the version 0x3A982800, a difference in the lowest byte is accepted, while one in the
  // byte above it or in the upper half is refused.
  EXPECT_TRUE(SdkVersionCompatible(0x3A982801));
  EXPECT_FALSE(SdkVersionCompatible(0x3A982900));
  EXPECT_FALSE(SdkVersionCompatible(0x3A972800));
}

class PluginModuleBake : public cli_test::CliSceneTest {
 protected:
  // A grid with a raised copy as its one target, over 4 frames.
  void SetUp() override {
    CliSceneTest::SetUp();
    const PolyMeshData grid = cli_test::GridMesh(4, 3);
    std::vector<Point3> raised = grid.positions;
    // The lift grows with the column: 0, 0.25, 0.5 and 0.75 for the four points of a row.
    for (size_t v = 0; v < raised.size(); ++v) raised[v].z += 0.25f * static_cast<float>(v % 4);
    WriteObj("grid.obj", grid, grid.positions);
    WriteObj("raised.obj", grid, raised);
    WriteScene({{"nodes", json::array({{{"name", "grid"}, {"obj", "grid.obj"}}, {{"name", "raised"}, {"obj", "raised.obj"}}})},
                {"modifier", {{"nodes", json::array({"grid"})}}},
                {"channels", json::array({{{"name", "lift"}, {"targets", json::array({{{"node", "raised"}}})}}})},
                {"frames", {{"start", 0}, {"end", 3}}}});
  }

  // Builds the scene anew from its file for each bake, so nothing carries over between the two. A
  // null class selects the modifier of the linked library.
  PointCacheData Bake(ClassDesc* modifierClass, const std::string& out) {
    BuiltScene built = BuildScene(ReadSceneFile(Path("scene.json")), nullptr, modifierClass);
    BakeOptions options;
    options.endFrame = 3;
    options.pc2 = Path(out);
    RunBake(built, options);
    return ReadPC2(out);
  }
};

TEST_F(PluginModuleBake, BakesAsTheLinkedLibraryDoes) {
  auto lib = OpenModule();
  ASSERT_NE(lib, nullptr);
  const PointCacheData linked = Bake(nullptr, "linked.pc2");
  const PointCacheData loaded = Bake(lib->GetClassDesc(0), "loaded.pc2");
  ASSERT_EQ(loaded.numSamples, 4);
  ASSERT_EQ(loaded.points.size(), linked.points.size());
  for (size_t i = 0; i < loaded.points.size(); ++i) EXPECT_EQ(loaded.points[i], linked.points[i]) << i;
  // Vertex 3 is in the last column, so its height is 3 * 0.25 = 0.75. Without this check two bakes
  // that both ignored the target would still agree.
  EXPECT_FLOAT_EQ(loaded.points[3].z, 0.75f);  // the target is applied
}

}  // namespace
