// The tool library's display capture, as the preview page calls it: a built scene's line
// batches and mask colours at a frame, without going through files.
#include <gtest/gtest.h>

#include "app/preview/display_capture.h"
#include "app/scene/scene_builder.h"
#include "app/scene/scene_description.h"
#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

// The fixture adds nothing of its own; it names the suite and brings in the scene helpers.
class DisplayCapture : public CliSceneTest {};

TEST_F(DisplayCapture, AFrameOfABuiltSceneGivesItsLinesAndMaskColours) {
  // Vertex 0 of the 4 by 4 grid lies at the origin, and each vertex of the target sits exactly 1
  // above its counterpart, so a weight of 0.5 must show as a displacement of 0.5. The grid node
  // itself is moved to z 2, and the stroke point's z of 3 is that height plus the lift; with a
  // radius of 0.5 it would miss the undeformed vertex.
  const PolyMeshData grid = GridMesh(4, 4);
  std::vector<Point3> lifted = grid.positions;
  for (Point3& p : lifted) p.z += 1.0f;
  WriteObj("grid.obj", grid, grid.positions);
  WriteObj("lifted.obj", grid, lifted);
  const json scene = {
      {"nodes", json::array({{{"name", "grid"}, {"obj", "grid.obj"}, {"transform", {{"translate", {0, 0, 2}}}}},
                             {{"name", "lifted"}, {"obj", "lifted.obj"}}})},
      {"modifier",
       {{"nodes", json::array({"grid"})}, {"parameters", {{"DisplayReferenceTransforms", 1}, {"DisplayVertexVectors", 1}}}}},
      {"channels", json::array({{{"targets", json::array({{{"node", "lifted"}, {"usePaint", 1}}})}}})},
      {"paint", json::array({{{"channel", 1},
                              {"target", 1},
                              {"show", true},
                              {"strokes", json::array({{{"points", json::array({json::array({0, 0, 3})})},
                                                        {"radius", 0.5},
                                                        {"strength", 0.5},
                                                        {"falloff", "constant"}}})}}})}};
  BuiltScene built = BuildScene(ParseSceneText(scene.dump(), Path("scene.json")));
  const FrameDisplay shown = CaptureFrameDisplay(built, 3);
  EXPECT_EQ(shown.frame, 3);
  // Only the node that carries the modifier is captured; the target node is not in the list.
  ASSERT_EQ(shown.nodes.size(), 1u);
  const NodeDisplay& node = shown.nodes[0];
  EXPECT_EQ(node.node, "grid");
  ASSERT_EQ(node.batches.size(), 1u);
  // The lines stay in the node's own space and the transform travels beside them, which is why the
  // vector checked below starts at the origin and not at z 2.
  EXPECT_EQ(node.batches[0].transform, TransMatrix({0, 0, 2}));
  EXPECT_EQ(node.batches[0].lines.size(), 16u * (3 + 6 + 2));
  // Vertex 0 was painted to 0.5: its displacement is half the target's.
  ASSERT_EQ(node.maskColors.size(), 16u);
  EXPECT_EQ(node.maskColors[0], Point3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(node.maskColors[1], Point3(1, 1, 1));
  const DrawnLine& vector0 = node.batches[0].lines[16 * 3 + 6];
  EXPECT_EQ(vector0.a, Point3(0, 0, 0));
  EXPECT_FLOAT_EQ(vector0.b.z, 0.51f);
  // The display file holds the same.
  const json file = json::parse(DisplayFileText({shown}));
  EXPECT_EQ(file["frames"][0]["nodes"][0]["batches"][0]["lines"].size(), node.batches[0].lines.size());
  EXPECT_EQ(file["frames"][0]["nodes"][0]["maskColors"][0], json::parse("[0.5,0.5,0.5]"));
}

}  // namespace
}  // namespace cli_test
