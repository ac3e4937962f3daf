/*
 * Checks that a scene which sets UpVector gets a warning exactly when its surface algorithm does
 * not read that setting, going through the real scene parser.
 */
#include "app/scene/unread_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/scene/scene_description.h"

namespace {

// The warnings of a scene whose modifier has the given parameters.
std::vector<std::string> WarningsFor(const nlohmann::json& parameters) {
  // The extra braces around the node make `nodes` an array holding one object.
  const nlohmann::json scene = {{"nodes", {{{"name", "grid"}, {"obj", "grid.obj"}}}},
                                {"modifier", {{"nodes", {"grid"}}, {"parameters", parameters}}}};
  return UnreadSettingWarnings(ParseSceneText(scene.dump(), "scene.json"));
}

TEST(UnreadSettings, UpVectorIsReadOnlyByEdgeClosestToUp) {
  const std::string unread =
      "scene.json: modifier.parameters.UpVector: UpVector has no effect: only SurfaceAlgorithm 5 (EdgeClosestToUp) "
      "reads it";
  // Algorithm 4 is the default; a value outside 0..5 acts as 5.
  struct Case {
    nlohmann::json algorithm;
    bool warned;
  };
  for (const Case& c : {Case{nullptr, true}, Case{4, true}, Case{0, true}, Case{5, false}, Case{6, false}, Case{-1, false}}) {
    nlohmann::json parameters = {{"UpVector", 2}};
    // A null algorithm leaves the key out, so the default of 4 applies and the warning is
    // expected. 6 and -1 lie outside 0..5, act as 5, and so give none.
    if (!c.algorithm.is_null()) parameters["SurfaceAlgorithm"] = c.algorithm;
    EXPECT_EQ(WarningsFor(parameters), c.warned ? std::vector<std::string>{unread} : std::vector<std::string>{}) << c.algorithm;
  }
}

}  // namespace
