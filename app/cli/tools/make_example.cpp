// Writes the example scene examples/bent_cylinder: an open cylinder, a sculpted bulge of it
// (the surface-space target), a PC2 animation that bends the cylinder over 24 frames, and
// the scene file that puts them together; for docs/workflows.md also the bulge at half
// height (an in-between), the bulge growing over five samples (a point-cache target) and a
// sculpt of the posed mesh at frame 12 (the other scenes of that guide are written by hand).
//
//   kelvane_make_example OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/io/app_error.h"
#include "app/io/atomic_file.h"
#include "app/io/obj_writer.h"
#include "app/io/pc2_file.h"

namespace {
constexpr int kAround = 24, kRings = 17, kFrames = 24;
constexpr float kRadius = 1.0f, kHeight = 6.0f, kPi = 3.14159265358979f;

// Quads around the cylinder, UVs with a seam column so the map wraps cleanly.
PolyMeshData Cylinder() {
  PolyMeshData m;
  for (int j = 0; j < kRings; ++j)
    for (int i = 0; i < kAround; ++i) {
      const float a = 2.0f * kPi * static_cast<float>(i) / kAround;
      m.positions.push_back({kRadius * std::cos(a), kRadius * std::sin(a), kHeight * static_cast<float>(j) / (kRings - 1)});
    }
  for (int j = 0; j < kRings; ++j)
    for (int i = 0; i <= kAround; ++i)
      m.uvs.push_back({static_cast<float>(i) / kAround, static_cast<float>(j) / (kRings - 1), 0.0f});
  for (int j = 0; j + 1 < kRings; ++j)
    for (int i = 0; i < kAround; ++i) {
      const int i1 = (i + 1) % kAround;
      m.faceSizes.push_back(4);
      m.cornerVerts.insert(m.cornerVerts.end(),
                           {j * kAround + i, j * kAround + i1, (j + 1) * kAround + i1, (j + 1) * kAround + i});
      const int u = kAround + 1;
      m.cornerUVs.insert(m.cornerUVs.end(), {j * u + i, j * u + i + 1, (j + 1) * u + i + 1, (j + 1) * u + i});
    }
  return m;
}

// A round bulge pushed out along the surface normal, centred at angle 0, half height;
// `scale` of its full height.
std::vector<Point3> Bulge(const PolyMeshData& base, float scale = 1.0f) {
  std::vector<Point3> out = base.positions;
  for (Point3& p : out) {
    const float angle = std::atan2(p.y, p.x), dz = p.z - kHeight * 0.5f;
    const float amount = scale * 0.45f * std::exp(-(angle * angle) / 0.35f - dz * dz / 0.9f);
    const Point3 normal = Normalize({p.x, p.y, 0.0f});
    p += normal * amount;
  }
  return out;
}

// Bends the cylinder about the y axis: at angle theta the axis follows an arc of length
// kHeight, so a vertex at height z turns by theta * z / kHeight.
Point3 Bend(const Point3& p, float theta) {
  if (theta == 0.0f) return p;
  const float r = kHeight / theta, phi = theta * p.z / kHeight;
  return {r - (r - p.x) * std::cos(phi), p.y, (r - p.x) * std::sin(phi)};
}

float BendAngle(int frame) { return 0.5f * kPi * static_cast<float>(frame) / (kFrames - 1); }

// The bulge growing from nothing to its full height over five samples.
PointCacheData GrowingBulge(const PolyMeshData& base) {
  PointCacheData cache;
  cache.numPoints = base.NumVerts();
  cache.numSamples = 5;
  for (int s = 0; s < cache.numSamples; ++s)
    for (const Point3& p : Bulge(base, static_cast<float>(s) / (cache.numSamples - 1))) cache.points.push_back(p);
  return cache;
}

// What a rigger sculpts on the pose of frame 12: the inside of the bend, which creases,
// pushed back out around half height.
std::vector<Point3> SculptAtFrame12(const PolyMeshData& base) {
  std::vector<Point3> out;
  for (const Point3& rest : base.positions) {
    const float inside = std::max(0.0f, rest.x), dz = rest.z - kHeight * 0.5f;
    const Point3 outward = Normalize({rest.x, rest.y, 0.0f});
    out.push_back(Bend(rest + outward * (0.3f * inside * std::exp(-dz * dz / 1.5f)), BendAngle(12)));
  }
  return out;
}

PointCacheData BendAnimation(const PolyMeshData& base) {
  PointCacheData cache;
  cache.numPoints = base.NumVerts();
  cache.numSamples = kFrames;
  for (int f = 0; f < kFrames; ++f) {
    for (const Point3& p : base.positions) cache.points.push_back(Bend(p, BendAngle(f)));
  }
  return cache;
}

nlohmann::json Scene() {
  using nlohmann::json;
  return {{"nodes", json::array({{{"name", "cylinder"}, {"obj", "cylinder.obj"}, {"animation", {{"pc2", "bend.pc2"}}}},
                                 {{"name", "bulge"}, {"obj", "bulge.obj"}, {"hidden", true}}})},
          {"modifier", {{"nodes", json::array({"cylinder"})}, {"parameters", {{"SurfaceAlgorithm", 4}}}}},
          {"channels",
           json::array({{{"name", "bulge"},
                         {"targets", json::array({{{"node", "bulge"}}})},
                         {"settings", {{"MorphType", 1}, {"WeightList", {{"keys", json::array({{0, 0.0}, {8, 1.0}})}}}}}}})},
          {"frames", {{"start", 0}, {"end", kFrames - 1}}},
          {"output", {{"pc2", "output/bent_cylinder.pc2"}, {"obj", "output/frames/"}}}};
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelvane_make_example OUTPUT_FOLDER\n");
    return kExitUsage;
  }
  try {
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const PolyMeshData cylinder = Cylinder();
    WriteObjFile(dir / "cylinder.obj", cylinder, cylinder.positions);
    WriteObjFile(dir / "bulge.obj", cylinder, Bulge(cylinder));
    WritePC2File(dir / "bend.pc2", BendAnimation(cylinder));
    WriteObjFile(dir / "bulge_half.obj", cylinder, Bulge(cylinder, 0.5f));
    WritePC2File(dir / "grow.pc2", GrowingBulge(cylinder));
    WriteObjFile(dir / "sculpt_0012.obj", cylinder, SculptAtFrame12(cylinder));
    WriteFileAtomically(dir / "scene.json", Scene().dump(2) + "\n");
    std::printf("wrote the example scene to %s\n", dir.string().c_str());
    return kExitOk;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvane_make_example: %s\n", e.what());
    return kExitFailure;
  }
}
