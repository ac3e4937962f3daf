// Bakes of a small scene in every configuration the modifier has, compared with the outputs
// kept in tests/app/fixtures/output_corpus. Faster code may round differently, but no output
// may move by more than 1e-6 of the mesh's size. After a deliberate change of results,
// KELVANE_REWRITE_OUTPUT_CORPUS=1 rewrites the fixtures from the current build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "mixed_channel_scene.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace cli_test {
namespace {

// The grid has 80 vertices. Changing either number changes every bake, so the kept files would no
// longer match, and the vertex list in Cases is written for this size.
constexpr int kNx = 10, kNy = 8;
constexpr double kLargestRelativeDifference = 1e-6;

// The name is also the fixture's file name without .pc2, so it must be unique, and a renamed case
// no longer finds its kept output.
struct CorpusCase {
  std::string name;
  json scene;
};

// The diagonal of the box around every point of every sample.
double BoxDiagonal(const PointCacheData& cache) {
  // The box starts from the first point, so the cache must not be empty; the test asserts this
  // before comparing.
  Point3 lo = cache.points.front(), hi = lo;
  for (const Point3& p : cache.points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const double dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The defaults mean no difference; the sample and vertex tell where the largest one was found.
struct Difference {
  double relative = 0.0;
  int sample = 0, vertex = 0;
};

// Both caches must have the same number of points, because one index walks through both. The
// measure is the largest difference along a single axis, not the distance between the points.
Difference LargestDifference(const PointCacheData& kept, const PointCacheData& baked) {
  // The floor keeps a mesh shrunk to one point from dividing by zero.
  const double size = std::max(BoxDiagonal(kept), 1e-30);
  Difference worst;
  for (size_t i = 0; i < kept.points.size(); ++i) {
    const Point3 &a = kept.points[i], &b = baked.points[i];
    // Widening to double before subtracting keeps the small difference from being rounded to
    // float.
    const double d = std::max({std::fabs(double(a.x) - b.x), std::fabs(double(a.y) - b.y), std::fabs(double(a.z) - b.z)}) / size;
    // The points lie sample after sample, so with 80 vertices point 165 is vertex 5 of sample 2.
    if (d > worst.relative || std::isnan(d))
      worst = {std::isnan(d) ? INFINITY : d, static_cast<int>(i / static_cast<size_t>(kept.numPoints)),
               static_cast<int>(i % static_cast<size_t>(kept.numPoints))};
  }
  return worst;
}

class OutputCorpus : public MixedChannelSceneTest {
 protected:
  void SetUp() override {
    // The base fixture must be set up first, since the scene files are written through its
    // helpers.
    MixedChannelSceneTest::SetUp();
    WriteSceneFiles(kNx, kNy);
  }

  json PaintedScene() const {
    // The grid's spacing is 0.2, so this is its middle, (0.9, 0.7). The first stroke runs from
    // there to x 1.2; the second, with alt set, lies at (0.5, 0.5), close enough for the two to
    // overlap.
    const float cx = 0.1f * (kNx - 1), cy = 0.1f * (kNy - 1);
    const json strokes =
        json::array({{{"points", json::array({json::array({cx, cy, 0.0}), json::array({cx + 0.3, cy, 0.0})})},
                      {"radius", 0.5},
                      {"strength", 0.8},
                      {"falloff", "smooth"}},
                     {{"points", json::array({json::array({cx - 0.4, cy - 0.2, 0.0})})}, {"radius", 0.4}, {"alt", true}}});
    return {{"nodes", Nodes("mesh")},
            {"modifier", {{"nodes", json::array({"base"})}}},
            {"channels",
             json::array({{{"targets", json::array({{{"node", "t0"}, {"usePaint", 1}}})}, {"settings", {{"MorphType", 1}}}},
                          {{"targets", json::array({{{"node", "t1"}, {"usePaint", 2}}})}, {"settings", {{"WeightList", 0.8}}}}})},
            {"paint", json::array({{{"channel", 1}, {"target", 1}, {"strokes", strokes}},
                                   {{"channel", 2}, {"target", 1}, {"strokes", strokes}}})},
            {"frames", {{"start", 0}, {"end", 2}}}};
  }

  // This gives 17 cases: six algorithms on two object types, two point-cache reads, one painted
  // scene and two with a vertex limit.
  std::vector<CorpusCase> Cases() const {
    std::vector<CorpusCase> cases;
    for (int algorithm = 0; algorithm <= 5; ++algorithm)
      for (const char* object : {"mesh", "poly"})
        cases.push_back(
            {Numbered("algorithm", algorithm, (std::string("_") + object).c_str()), AlgorithmScene(algorithm, object)});
    for (int preload = 0; preload <= 1; ++preload)
      cases.push_back({Numbered("point_cache_preload", preload), PointCacheScene(preload)});
    cases.push_back({"painted", PaintedScene()});
    json limited = AlgorithmScene(4, "mesh");
    // The list mixes runs such as 12 to 14 with single vertices.
    limited["modifier"]["vertexLimit"] = json::array({1, 5, 12, 13, 14, 23, 24, 40, 41, 42, 60, 80});
    cases.push_back({"vertex_limited", limited});
    json limitedToSelection = AlgorithmScene(1, "mesh");
    // The text in place of a list ties the limit to the node's own selection.
    limitedToSelection["modifier"]["vertexLimit"] = "selection";
    cases.push_back({"vertex_limited_to_selection", limitedToSelection});
    return cases;
  }
};

TEST_F(OutputCorpus, EveryBakeStaysWithinAMillionthOfTheMeshSizeOfTheKeptOutput) {
  const fs::path kept = fs::path(KELVANE_SOURCE_DIR) / "tests/app/fixtures/output_corpus";
  // Only the variable's presence counts, so even an empty value or 0 rewrites the fixtures.
  const bool rewrite = std::getenv("KELVANE_REWRITE_OUTPUT_CORPUS") != nullptr;
  double largest = 0.0;
  std::string largestAt = "every output as kept";
  for (const CorpusCase& c : Cases()) {
    WriteScene(c.scene);
    const CliResult r = Run({"bake", "scene.json", "-q", "--pc2", "out.pc2"});
    // A failed bake ends the test here, before its output could replace a fixture.
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    const fs::path fixture = kept / (c.name + ".pc2");
    // The copy comes before the comparison, so in a rewriting run each output is compared with
    // itself.
    if (rewrite) fs::copy_file(Path("out.pc2"), fixture, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(fs::exists(fixture)) << fixture;
    const PointCacheData want = ReadPC2File(fixture), got = ReadPC2("out.pc2");
    // The counts must agree before LargestDifference reads both caches by one index.
    ASSERT_EQ(got.numPoints, want.numPoints) << c.name;
    ASSERT_EQ(got.numSamples, want.numSamples) << c.name;
    ASSERT_GT(want.points.size(), 0u) << c.name;
    const Difference d = LargestDifference(want, got);
    // Unlike the assertions above, this lets the remaining cases run, so one pass reports every
    // output that moved.
    EXPECT_LE(d.relative, kLargestRelativeDifference) << c.name << ": sample " << d.sample << ", vertex " << d.vertex;
    if (d.relative > largest) {
      largest = d.relative;
      largestAt = c.name + ", sample " + std::to_string(d.sample) + ", vertex " + std::to_string(d.vertex);
    }
  }
  std::cout << "largest difference from the kept outputs, relative to the mesh's size: " << largest << " (" << largestAt << ")\n";
  RecordProperty("largest_relative_difference", std::to_string(largest));
}

}  // namespace
}  // namespace cli_test
