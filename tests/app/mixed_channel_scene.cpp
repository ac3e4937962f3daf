/*
 * Builds the input files and JSON scenes for tests that need many modifier features in one bake.
 * WriteSceneFiles derives everything from one wavy grid: the sculpted targets, the bending
 * animation, the sampled cache and the selection values kept in the fixture. Nodes, AlgorithmScene
 * and PointCacheScene then describe scenes that name those files, so the files must be written
 * first. Shapes come from formulas in proportion to the grid width, which gives a small grid the
 * same form as a large one and the same input on each run.
 */
#include "mixed_channel_scene.h"

#include <cmath>

using nlohmann::json;

namespace cli_test {

// For example, prefix t with 2 and the suffix .obj gives t2.obj.
std::string Numbered(const char* prefix, int k, const char* suffix) {
  std::string s = prefix;
  s += std::to_string(k);
  s += suffix;
  return s;
}

namespace {

// The sine and cosine take the original grid coordinate divided by the scale, so a narrow grid
// spans the same wave: on 10 columns the scale is 1/7 and the last column gives 9 * 7 = 63, as in
// a grid of 64. The new point is complete before it is assigned, so the old x and y are still
// there to be read.
std::vector<Point3> Wavy(const PolyMeshData& grid, float scale) {
  std::vector<Point3> p = grid.positions;
  for (Point3& q : p)
    q = {0.2f * q.x, 0.2f * q.y, scale * 0.15f * std::sin(0.26f * (q.x / scale)) * std::cos(0.18f * (q.y / scale))};
  return p;
}

// A bump per target, placed and sized in proportion to the grid (`scale` 1 for 64 columns).
std::vector<Point3> Sculpt(const std::vector<Point3>& base, int k, float scale) {
  std::vector<Point3> out = base;
  for (size_t v = 0; v < out.size(); ++v) {
    // The centres step along the grid: at scale 1, target 0 has its bump at (2, 3) and target 3 at
    // (9.5, 6).
    const float dx = base[v].x - scale * (2.0f + 2.5f * static_cast<float>(k)),
                dy = base[v].y - scale * (3.0f + static_cast<float>(k));
    const float bump = scale * 0.4f * std::exp(-(dx * dx + dy * dy) / (2.0f * scale * scale));
    // The direction and height differ per target, so mixing up two targets changes the result:
    // target 0 leans towards negative x, target 1 not at all, and the z peak grows from 0.4 to
    // 0.64 at scale 1.
    out[v] += Point3(0.05f * bump * static_cast<float>(k - 1), 0.03f * bump, bump * (1.0f + 0.2f * static_cast<float>(k)));
  }
  return out;
}

// The grid rolled up around the y axis a little more each frame.
std::vector<Point3> Bent(const std::vector<Point3>& base, int frame, float scale) {
  std::vector<Point3> out = base;
  // The curvature grows as the grid shrinks, so the total angle does not depend on size. The width
  // is 12.6 times the scale, which gives about 1.51 radians in frame 1 and 3.02 in frame 2, just
  // under half a turn.
  const float a = 0.12f * static_cast<float>(frame) / scale;
  // Frame 0 is flat, and the formula below would divide by zero.
  if (a == 0.0f) return out;
  for (Point3& q : out) {
    const float t = a * q.x;
    // Distance along x becomes arc length on a circle of radius 1/a, and the old z becomes an
    // offset along the rolled surface's normal.
    q = {std::sin(t) / a - q.z * std::sin(t), q.y, (1.0f - std::cos(t)) / a + q.z * std::cos(t)};
  }
  return out;
}

// The keys stand at 0 and 2, the first and last frames of the scenes below.
const json kRamp = {{"keys", json::array({json::array({0, 0.2}), json::array({2, 1.2})})}};
const json kCurve = {{"keys", json::array({json::array({0, 0.0}), json::array({100, 1.0})})}};

json MixedChannels() {
  json channels = json::array({
      {{"targets", json::array({{{"node", "t0"}}})}, {"settings", {{"MorphType", 1}, {"WeightList", kRamp}, {"MapChannel", 1}}}},
      {{"targets", json::array({{{"node", "t1"}}})},
       {"settings", {{"WeightList", 0.7}, {"UseStackSelection", 1}, {"MapChannel", 1}}}},
      {{"targets", json::array({{{"node", "t2"}, {"morphMode", 1}}})},
       {"settings",
        {{"MorphType", 1},
         {"UVDominance", 1},
         {"UseMap", 1},
         {"WhichMap", 1},
         {"MapChannel", 1},
         {"UseReferenceSelection", -1}}}},
      {{"targets", json::array({{{"node", "t3"}, {"multiplier", 1.5}}})},
       {"settings",
        {{"MorphType", 1},
         {"UseMap", 2},
         {"WhichMap", 1},
         {"WhichChannel", 3},
         {"ClampMap", 1},
         {"UseStackSelection", 1},
         {"WeightList", 0.4},
         {"MapChannel", 1}}}},
  });
  // Four progressive channels follow the four single-target ones, each over all four targets. The
  // other settings vary with the interpolation type: type 1 has MorphType 0 and the stack
  // selection, type 2 has MorphType 1, MorphMode 1 and a tension of 0.2.
  for (int type = 0; type < 4; ++type)
    channels.push_back({{"targets", json::array({{{"node", "t0"}}, {{"node", "t1"}}, {{"node", "t2"}}, {{"node", "t3"}}})},
                        {"settings",
                         {{"MorphType", type % 2 == 0 ? 1 : 0},
                          {"InterpolationType", type},
                          {"WeightList", kRamp},
                          {"ProgressionCurve", kCurve},
                          {"MorphMode", type == 2 ? 1 : 0},
                          {"MapChannel", 1},
                          {"UseStackSelection", type == 1 ? 1 : 0},
                          {"HermiteTension", type == 2 ? 0.2 : 0.0}}}});
  return channels;
}

}  // namespace

// Call this once per test: it appends to the selection lists. The width must be at least 2, since
// a scale of zero would be divided by.
void MixedChannelSceneTest::WriteSceneFiles(int nx, int ny) {
  const PolyMeshData grid = GridMesh(nx, ny);
  const float scale = static_cast<float>(nx - 1) / 63.0f;
  const std::vector<Point3> base = Wavy(grid, scale);
  WriteObj("base.obj", grid, base);
  for (int k = 0; k < 4; ++k) WriteObj(Numbered("t", k, ".obj"), grid, Sculpt(base, k, scale));
  PointCacheData anim;
  anim.numPoints = static_cast<int32_t>(base.size());
  anim.numSamples = 3;
  for (int f = 0; f < anim.numSamples; ++f)
    for (const Point3& p : Bent(base, f, scale)) anim.points.push_back(p);
  WritePC2("anim.pc2", anim);
  // The copy keeps the header fields, so both caches have the same point count. Its four samples
  // are the same shapes as t0 to t3.
  PointCacheData samples = anim;
  samples.numSamples = 4;
  samples.points.clear();
  for (int s = 0; s < samples.numSamples; ++s)
    for (const Point3& p : Sculpt(base, s, scale)) samples.points.push_back(p);
  WritePC2("samples.pc2", samples);
  for (int v = 0; v < anim.numPoints; ++v) {
    // This picks two of every five vertices: 0, 3, 5, 8, 10 and so on.
    if (v * 7 % 5 < 2) selected.push_back(v);
    // Every vertex gets a soft value, selected or not, from 0.25 to 0.75 in steps of 0.05; vertex
    // 1 gets 0.35 and vertex 5 gets 0.75.
    soft.push_back(0.25f + 0.05f * static_cast<float>(v * 13 % 11));
  }
}

json MixedChannelSceneTest::Nodes(const std::string& object) const {
  json nodes = json::array({{{"name", "base"},
                             {"obj", "base.obj"},
                             {"object", object},
                             {"animation", {{"pc2", "anim.pc2"}}},
                             {"selection", {{"level", "vertex"}, {"vertices", selected}, {"soft", soft}}}}});
  for (int k = 0; k < 4; ++k) nodes.push_back({{"name", Numbered("t", k)}, {"obj", Numbered("t", k, ".obj")}, {"hidden", true}});
  return nodes;
}

json MixedChannelSceneTest::AlgorithmScene(int algorithm, const std::string& object) const {
  // Among algorithms 0 to 5 this turns blur on for 0, 2 and 4 on polygon objects.
  const int blur = object == "poly" && algorithm % 2 == 0 ? 1 : 0;
  return {
      {"nodes", Nodes(object)},
      {"modifier",
       {{"nodes", json::array({"base"})},
        {"parameters", {{"SurfaceAlgorithm", algorithm}, {"DoMorphBlur", blur}, {"MorphUVDominance", algorithm == 3 ? 1 : 0}}}}},
      {"channels", MixedChannels()},
      {"frames", {{"start", 0}, {"end", 2}}}};
}

json MixedChannelSceneTest::PointCacheScene(int preload) const {
  const json channels = json::array({{{"targets", json::array({{{"pc2", "samples.pc2"}, {"preload", preload}}})},
                                      {"settings",
                                       {{"MorphType", 1},
                                        {"WeightList", kRamp},
                                        {"ProgressionCurve", kCurve},
                                        {"MaskThroughProg", 1},
                                        {"ProgressionMaskMultiplier", 0.5}}}},
                                     {{"targets", json::array({{{"node", "t1"}}})}, {"settings", {{"WeightList", 0.5}}}}});
  // The preload flag also picks the object type, so running both values covers mesh and poly.
  return {{"nodes", Nodes(preload ? "mesh" : "poly")},
          {"modifier", {{"nodes", json::array({"base"})}, {"parameters", {{"PC2InterpolationType", 1}}}}},
          {"channels", channels},
          {"frames", {{"start", 0}, {"end", 2}}}};
}

}  // namespace cli_test
