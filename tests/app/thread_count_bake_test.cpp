// Bakes that must come out bit for bit the same whatever number of threads evaluates them:
// every surface algorithm in surface and object space, single-target and progressive
// channels with each interpolation type, morph blur, selections, point-cache targets,
// triangle and polygon objects. The grid is large enough for every parallel loop to split.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "mixed_channel_scene.h"

using nlohmann::json;

namespace cli_test {
namespace {

class ThreadCountBake : public MixedChannelSceneTest {
 protected:
  void SetUp() override {
    MixedChannelSceneTest::SetUp();
    WriteSceneFiles(64, 48);
  }

  // The PC2 bytes of the scene baked with each thread count must be identical.
  void ExpectSameAtEveryThreadCount(const json& scene, const std::string& label) {
    WriteScene(scene);
    std::string first;
    for (const char* threads : {"1", "2", "7"}) {
      const CliResult r = Run({"bake", "scene.json", "-q", "--pc2", "out.pc2", "--threads", threads});
      ASSERT_EQ(r.exitCode, 0) << label << ": " << r.err;
      EXPECT_EQ(r.err, "") << label;
      std::ifstream in(Path("out.pc2"), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_GT(bytes.size(), 32u);
      if (first.empty()) first = bytes;
      else EXPECT_TRUE(bytes == first) << label << " differs with " << threads << " threads";
    }
  }
};

TEST_F(ThreadCountBake, EverySurfaceAlgorithmAndChannelKindGivesTheSameBytes) {
  for (int algorithm = 0; algorithm <= 5; ++algorithm)
    for (const char* object : {"mesh", "poly"})
      ExpectSameAtEveryThreadCount(AlgorithmScene(algorithm, object), Numbered("algorithm ", algorithm, object));
}

TEST_F(ThreadCountBake, PointCacheTargetsGiveTheSameBytes) {
  for (int preload = 0; preload <= 1; ++preload)
    ExpectSameAtEveryThreadCount(PointCacheScene(preload), Numbered("preload ", preload));
}

}  // namespace
}  // namespace cli_test
