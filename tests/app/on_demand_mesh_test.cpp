// Target nodes whose meshes a bake builds from their files when converted: which nodes the
// scene leaves in their files, and that a conversion gives the very mesh the scene would hold.
#include <gtest/gtest.h>

#include <memory>

#include "app/bake/bake_runner.h"
#include "app/io/app_error.h"
#include "app/scene/on_demand_mesh.h"
#include "app/scene/scene_builder.h"
#include "app/scene/scene_description.h"
#include "cli_scene_fixture.h"
#include "host/poly_object.h"
#include "host/tri_object.h"
#include "host/wstr.h"

using nlohmann::json;

namespace cli_test {
namespace {

// Every test starts from five OBJ files with the same faces and 12 vertices: grid.obj, on which
// the modifier sits, and a.obj to d.obj, whose vertices are 0.5 higher in z. The equal vertex
// counts let each of them serve as a morph target for the grid.
class OnDemandMesh : public CliSceneTest {
 protected:
  void SetUp() override {
    CliSceneTest::SetUp();
    const PolyMeshData grid = GridMesh(4, 3);
    std::vector<Point3> lifted = grid.positions;
    for (Point3& p : lifted) p.z += 0.5f;
    WriteObj("grid.obj", grid, grid.positions);
    for (const char* name : {"a.obj", "b.obj", "c.obj", "d.obj"}) WriteObj(name, grid, lifted);
  }
  // The JSON goes through the scene parser as text, so the choice of which nodes stay in their
  // files rests on a parsed description, as it does for a scene file.
  BuiltScene Build(const json& scene, TargetMeshes meshes) const {
    return BuildScene(ParseSceneText(scene.dump(), Path("scene.json")), nullptr, nullptr, meshes);
  }
  // The object stays with the scene, so callers must not delete it, unlike the results of
  // ConvertToType and CloneObject. The name has to exist, because the node is used without a null
  // check.
  static Object* ObjectOf(const BuiltScene& built, const char* name) {
    return built.scene->FindNode(FromUtf8(name))->GetObjectRef();
  }
};

json Node(const std::string& name, const std::string& obj) { return {{"name", name}, {"obj", obj}, {"hidden", true}}; }
// No "cache" key is written, which counts as cached: the target "a" below is left in its file on
// the strength of this default.
json Target(const std::string& node) { return {{"targets", json::array({{{"node", node}}})}}; }

TEST_F(OnDemandMesh, ConvertingGivesTheMeshAndSelectionTheSceneWouldHold) {
  json target = Node("a", "a.obj");
  // The OBJ file has no place for this selection, so a conversion that used the file alone would
  // lose it. The soft list has one weight for each of the 12 vertices.
  target["selection"] = {{"level", "vertex"}, {"vertices", {0, 1, 4, 5}}, {"soft", std::vector<float>(12, 0.25f)}};
  const json scene = {{"nodes", json::array({Node("grid", "grid.obj"), target})},
                      {"modifier", {{"nodes", {"grid"}}}},
                      {"channels", json::array({Target("a")})}};
  const BuiltScene held = Build(scene, TargetMeshes::kHeld), onDemand = Build(scene, TargetMeshes::kBuiltOnDemand);
  const auto* heldTri = dynamic_cast<TriObject*>(ObjectOf(held, "a"));
  Object* lazy = ObjectOf(onDemand, "a");
  ASSERT_NE(heldTri, nullptr);
  ASSERT_NE(dynamic_cast<OnDemandMeshObject*>(lazy), nullptr);
  EXPECT_FALSE(lazy->IsSubClassOf(triObjectClassID));  // nobody may take it for a held mesh

  // A conversion hands over a new object that the caller owns, hence the unique_ptr here and for
  // the polygon objects below.
  std::unique_ptr<Object> tri(lazy->ConvertToType(0, triObjectClassID));
  ASSERT_NE(dynamic_cast<TriObject*>(tri.get()), nullptr);
  EXPECT_TRUE(static_cast<TriObject*>(tri.get())->GetMesh() == heldTri->GetMesh());

  ASSERT_TRUE(lazy->CanConvertToType(polyObjectClassID));
  std::unique_ptr<Object> poly(lazy->ConvertToType(0, polyObjectClassID));
  // The reference for the polygon result is the held triangle mesh put through its own conversion,
  // so both ways of reaching a PolyObject have to agree.
  std::unique_ptr<Object> heldPoly(const_cast<TriObject*>(heldTri)->ConvertToType(0, polyObjectClassID));
  ASSERT_NE(dynamic_cast<PolyObject*>(poly.get()), nullptr);
  const MNMesh &got = static_cast<PolyObject*>(poly.get())->GetMesh(),
               &want = static_cast<PolyObject*>(heldPoly.get())->GetMesh();
  // The counts are asserted, not just expected, because the loop below indexes both meshes with
  // the same v.
  ASSERT_EQ(got.VNum(), want.VNum());
  ASSERT_EQ(got.FNum(), want.FNum());
  for (int v = 0; v < got.VNum(); ++v) EXPECT_EQ(got.P(v), want.P(v));
}

TEST_F(OnDemandMesh, OnlyNodesNamedAsCachedTargetsAreLeftInTheirFiles) {
  json poly = Node("d", "d.obj");
  poly["object"] = "poly";
  json uncached = Target("b");
  uncached["targets"][0]["cache"] = false;
  const json scene = {
      {"nodes", json::array({Node("grid", "grid.obj"), Node("a", "a.obj"), Node("b", "b.obj"), Node("c", "c.obj"), poly})},
      {"modifier", {{"nodes", {"grid"}}, {"parameters", {{"ReferenceObject", "c"}}}}},
      {"channels", json::array({Target("a"), uncached, Target("c"), Target("d")})}};
  const struct {
    const char* node;
    bool onDemand;
  } cases[] = {{"grid", false},  // the modifier sits on it
               {"a", true},      // a cached target and nothing else
               {"b", false},     // not cached: read at every frame
               {"c", false},     // also the reference object
               {"d", false}};    // a polygon mesh
  const BuiltScene built = Build(scene, TargetMeshes::kBuiltOnDemand);
  for (const auto& c : cases)
    EXPECT_EQ(dynamic_cast<OnDemandMeshObject*>(ObjectOf(built, c.node)) != nullptr, c.onDemand) << c.node;

  // Raw calls may point anything at any node; so may a session that asks for held meshes.
  json withCalls = scene;
  // The call names no node at all. Its mere presence in the scene is enough to make every node
  // held.
  withCalls["calls"] = json::array({{{"function", "GetChannelCount"}, {"args", json::array()}}});
  const BuiltScene called = Build(withCalls, TargetMeshes::kBuiltOnDemand), held = Build(scene, TargetMeshes::kHeld);
  for (const auto& c : cases) {
    EXPECT_EQ(dynamic_cast<OnDemandMeshObject*>(ObjectOf(called, c.node)), nullptr) << c.node;
    EXPECT_EQ(dynamic_cast<OnDemandMeshObject*>(ObjectOf(held, c.node)), nullptr) << c.node;
  }
}

TEST_F(OnDemandMesh, AFileThatNoLongerFitsConvertsToNothingAndSaysWhy) {
  // The line lacks a third coordinate. The table expects 1 vertex for this file, matching its
  // single v line, so the case is about the read failing and not about a changed count.
  WriteText("broken.obj", "v 0 0\n");
  const struct {
    const char* obj;
    int vertexCount;
    const char* error;
  } cases[] = {{"missing.obj", 12, "cannot read "},
               {"grid.obj", 13, "grid.obj: 12 vertices now, not 13 as when the scene was read"},
               {"broken.obj", 1, "broken.obj"}};
  for (const auto& c : cases) {
    // Construction has to succeed even for missing.obj: the failure is expected from the
    // conversion, which compares the file with the vertex count given here.
    OnDemandMeshObject object(Path(c.obj), std::nullopt, c.vertexCount);
    // The clone does the converting and the original is asked for the error, so the two must share
    // where a failure is recorded.
    std::unique_ptr<Object> clone(object.CloneObject());
    EXPECT_EQ(clone->ConvertToType(0, triObjectClassID), nullptr) << c.obj;
    ASSERT_TRUE(object.ReadError()) << c.obj << ": a clone's failure is the original's";
    EXPECT_NE(object.ReadError()->find(c.error), std::string::npos) << *object.ReadError();
  }
  OnDemandMeshObject fits(Path("grid.obj"), std::nullopt, 12);
  // A type the object does not offer also gives null, but records no error, as the last line of
  // this test checks. A null result alone therefore does not mean that the file failed.
  EXPECT_EQ(fits.ConvertToType(0, patchObjectClassID), nullptr);
  std::unique_ptr<Object> tri(fits.ConvertToType(0, triObjectClassID));
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->NumPoints(), 12);
  EXPECT_FALSE(fits.ReadError());
}

// The modifier leaves out a target that does not convert; a bake must not pass that off as
// its result when the file went away or changed after the scene was read.
TEST_F(OnDemandMesh, ABakeFailsWhenATargetFileChangedSinceTheSceneWasRead) {
  const json scene = {{"nodes", json::array({Node("grid", "grid.obj"), Node("a", "a.obj")})},
                      {"modifier", {{"nodes", {"grid"}}}},
                      {"channels", json::array({Target("a")})}};
  const struct {
    const char* change;
    int sideNow;  // the grid's side the file holds now; 0 when the file is gone
    const char* error;
  } cases[] = {{"removed", 0, "cannot read "},
               {"re-exported with fewer vertices", 3, "a.obj: 9 vertices now, not 12 as when the scene was read"}};
  for (const auto& c : cases) {
    const PolyMeshData grid = GridMesh(4, 3);
    // Each round writes the 12-vertex file again, because the round before removed or replaced it.
    WriteObj("a.obj", grid, grid.positions);
    // The build must come before the file is touched: it takes note of the 12 vertices that the
    // bake later compares with the file.
    BuiltScene built = Build(scene, TargetMeshes::kBuiltOnDemand);
    std::filesystem::remove(Path("a.obj"));
    if (c.sideNow > 0) {
      const PolyMeshData now = GridMesh(c.sideNow, c.sideNow);
      WriteObj("a.obj", now, now.positions);
    }
    BakeOptions options;
    options.pc2 = Path("out.pc2");
    try {
      RunBake(built, options);
      ADD_FAILURE() << c.change << ": the bake went on without the target";
    } catch (const AppError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.change << ": " << e.what();
    }
    // The failed bake must leave no output behind, not even a partial file that could be mistaken
    // for a result.
    EXPECT_FALSE(std::filesystem::exists(Path("out.pc2"))) << c.change;
  }
}

}  // namespace
}  // namespace cli_test
