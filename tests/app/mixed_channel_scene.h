#pragma once
// A scene that exercises most of the modifier at once: a wavy grid bending over three frames,
// four sculpted targets, a point-cache target, a soft vertex selection, and channels of every
// kind (object and surface space, maps, selections, progressive with each interpolation type).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_scene_fixture.h"

namespace cli_test {

// Appends instead of chaining +, which GCC 12 misreports at -O3.
std::string Numbered(const char* prefix, int k, const char* suffix = "");

class MixedChannelSceneTest : public CliSceneTest {
 protected:
  // Writes base.obj, t0..t3.obj, anim.pc2 (3 frames) and samples.pc2 for an nx by ny grid.
  void WriteSceneFiles(int nx, int ny);
  // The base node (animated, soft-selected) on a `object` ("mesh" or "poly"), then t0..t3, hidden.
  nlohmann::json Nodes(const std::string& object) const;
  // Every channel kind on surface algorithm `algorithm`, morph blur on some polygon objects.
  nlohmann::json AlgorithmScene(int algorithm, const std::string& object) const;
  // A progressive point-cache target, read whole or sample by sample, beside a node target.
  nlohmann::json PointCacheScene(int preload) const;

  std::vector<int> selected;
  std::vector<float> soft;
};

}  // namespace cli_test
