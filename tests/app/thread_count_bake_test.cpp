// Bakes that must come out bit for bit the same whatever number of threads evaluates them:
// every surface algorithm in surface and object space, single-target and progressive
// channels with each interpolation type, morph blur, selections, point-cache targets,
// triangle and polygon objects. The grid is large enough for every parallel loop to split.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

constexpr int kNx = 64, kNy = 48;

// Appends instead of chaining +, which GCC 12 misreports at -O3.
std::string Numbered(const char* prefix, int k, const char* suffix = "") {
  std::string s = prefix;
  s += std::to_string(k);
  s += suffix;
  return s;
}

std::vector<Point3> Wavy(const PolyMeshData& grid) {
  std::vector<Point3> p = grid.positions;
  for (Point3& q : p) q = {0.2f * q.x, 0.2f * q.y, 0.15f * std::sin(0.26f * q.x) * std::cos(0.18f * q.y)};
  return p;
}

std::vector<Point3> Sculpt(const std::vector<Point3>& base, int k) {
  std::vector<Point3> out = base;
  for (size_t v = 0; v < out.size(); ++v) {
    const float dx = base[v].x - (2.0f + 2.5f * static_cast<float>(k)), dy = base[v].y - (3.0f + static_cast<float>(k));
    const float bump = 0.4f * std::exp(-(dx * dx + dy * dy) / 2.0f);
    out[v] += Point3(0.05f * bump * static_cast<float>(k - 1), 0.03f * bump, bump * (1.0f + 0.2f * static_cast<float>(k)));
  }
  return out;
}

// The grid rolled up around the y axis a little more each frame.
std::vector<Point3> Bent(const std::vector<Point3>& base, int frame) {
  std::vector<Point3> out = base;
  const float a = 0.12f * static_cast<float>(frame);
  if (a == 0.0f) return out;
  for (Point3& q : out) {
    const float t = a * q.x;
    q = {std::sin(t) / a - q.z * std::sin(t), q.y, (1.0f - std::cos(t)) / a + q.z * std::cos(t)};
  }
  return out;
}

class ThreadCountBake : public CliSceneTest {
 protected:
  void SetUp() override {
    CliSceneTest::SetUp();
    const PolyMeshData grid = GridMesh(kNx, kNy);
    const std::vector<Point3> base = Wavy(grid);
    WriteObj("base.obj", grid, base);
    for (int k = 0; k < 4; ++k) WriteObj(Numbered("t", k, ".obj"), grid, Sculpt(base, k));
    PointCacheData anim;
    anim.numPoints = static_cast<int32_t>(base.size());
    anim.numSamples = 3;
    for (int f = 0; f < anim.numSamples; ++f)
      for (const Point3& p : Bent(base, f)) anim.points.push_back(p);
    WritePC2("anim.pc2", anim);
    PointCacheData samples = anim;
    samples.numSamples = 4;
    samples.points.clear();
    for (int s = 0; s < samples.numSamples; ++s)
      for (const Point3& p : Sculpt(base, s)) samples.points.push_back(p);
    WritePC2("samples.pc2", samples);
    for (int v = 0; v < anim.numPoints; ++v) {
      if (v * 7 % 5 < 2) selected.push_back(v);
      soft.push_back(0.25f + 0.05f * static_cast<float>(v * 13 % 11));
    }
  }

  json Nodes(const std::string& object) const {
    json nodes = json::array({{{"name", "base"},
                               {"obj", "base.obj"},
                               {"object", object},
                               {"animation", {{"pc2", "anim.pc2"}}},
                               {"selection", {{"level", "vertex"}, {"vertices", selected}, {"soft", soft}}}}});
    for (int k = 0; k < 4; ++k) nodes.push_back({{"name", Numbered("t", k)}, {"obj", Numbered("t", k, ".obj")}, {"hidden", true}});
    return nodes;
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

  std::vector<int> selected;
  std::vector<float> soft;
};

const json kRamp = {{"keys", json::array({json::array({0, 0.2}), json::array({2, 1.2})})}};
const json kCurve = {{"keys", json::array({json::array({0, 0.0}), json::array({100, 1.0})})}};

json MixedChannels() {
  json channels = json::array({
      {{"targets", json::array({{{"node", "t0"}}})}, {"settings", {{"MorphType", 1}, {"WeightList", kRamp}, {"MapChannel", 1}}}},
      {{"targets", json::array({{{"node", "t1"}}})},
       {"settings", {{"WeightList", 0.7}, {"UseStackSelection", 1}, {"MapChannel", 1}}}},
      {{"targets", json::array({{{"node", "t2"}, {"morphMode", 1}}})},
       {"settings", {{"MorphType", 1}, {"UVDominance", 1}, {"UseMap", 1}, {"WhichMap", 1}, {"MapChannel", 1},
                     {"UseReferenceSelection", -1}}}},
      {{"targets", json::array({{{"node", "t3"}, {"multiplier", 1.5}}})},
       {"settings", {{"MorphType", 1}, {"UseMap", 2}, {"WhichMap", 1}, {"WhichChannel", 3}, {"ClampMap", 1},
                     {"UseStackSelection", 1}, {"WeightList", 0.4}, {"MapChannel", 1}}}},
  });
  for (int type = 0; type < 4; ++type)
    channels.push_back({{"targets", json::array({{{"node", "t0"}}, {{"node", "t1"}}, {{"node", "t2"}}, {{"node", "t3"}}})},
                        {"settings", {{"MorphType", type % 2 == 0 ? 1 : 0}, {"InterpolationType", type}, {"WeightList", kRamp},
                                      {"ProgressionCurve", kCurve}, {"MorphMode", type == 2 ? 1 : 0}, {"MapChannel", 1},
                                      {"UseStackSelection", type == 1 ? 1 : 0}, {"HermiteTension", type == 2 ? 0.2 : 0.0}}}});
  return channels;
}

TEST_F(ThreadCountBake, EverySurfaceAlgorithmAndChannelKindGivesTheSameBytes) {
  for (int algorithm = 0; algorithm <= 5; ++algorithm)
    for (const char* object : {"mesh", "poly"}) {
      const int blur = std::string(object) == "poly" && algorithm % 2 == 0 ? 1 : 0;
      ExpectSameAtEveryThreadCount(
          {{"nodes", Nodes(object)},
           {"modifier", {{"nodes", json::array({"base"})},
                         {"parameters", {{"SurfaceAlgorithm", algorithm}, {"DoMorphBlur", blur}, {"MorphUVDominance", algorithm == 3 ? 1 : 0}}}}},
           {"channels", MixedChannels()},
           {"frames", {{"start", 0}, {"end", 2}}}},
          Numbered("algorithm ", algorithm, object));
    }
}

TEST_F(ThreadCountBake, PointCacheTargetsGiveTheSameBytes) {
  for (int preload = 0; preload <= 1; ++preload) {
    const json channels = json::array(
        {{{"targets", json::array({{{"pc2", "samples.pc2"}, {"preload", preload}}})},
          {"settings", {{"MorphType", 1}, {"WeightList", kRamp}, {"ProgressionCurve", kCurve}, {"MaskThroughProg", 1},
                        {"ProgressionMaskMultiplier", 0.5}}}},
         {{"targets", json::array({{{"node", "t1"}}})}, {"settings", {{"WeightList", 0.5}}}}});
    ExpectSameAtEveryThreadCount({{"nodes", Nodes(preload ? "mesh" : "poly")},
                                  {"modifier", {{"nodes", json::array({"base"})}, {"parameters", {{"PC2InterpolationType", 1}}}}},
                                  {"channels", channels},
                                  {"frames", {{"start", 0}, {"end", 2}}}},
                                 Numbered("preload ", preload));
  }
}

}  // namespace
}  // namespace cli_test
