// `kelvane view` and `bake --view`: the data written into the preview page, decoded the way
// the page decodes it, against the bake's own PC2.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/io/half_float.h"
#include "app/preview/preview_overlays.h"
#include "cli_scene_fixture.h"
#include "host/matrix3.h"

using nlohmann::json;

namespace cli_test {
namespace {

// Shifts in 6 bits per character and emits a byte as soon as 8 are held. For "TW", 19 and 22 give
// 1238 with 12 bits held; shifting right by 4 yields 77, and 4 bits wait for the next character.
// Characters outside the alphabet, such as the '=' padding, are skipped, and leftover bits at the
// end are dropped.
std::vector<uint8_t> Base64Decode(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int held = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    // `held` drops by 8 before the shift uses it, so the shift leaves the oldest unread byte
    // lowest; the cast cuts off the bits already emitted above it.
    if ((held += 6) >= 8) out.push_back(static_cast<uint8_t>(bits >> (held -= 8)));
  }
  return out;
}

// A written page: its JSON description and its blobs by id.
struct Page {
  json meta;
  std::string text;

  // `text` must be filled before Element searches it. If the page was not written, Element returns
  // an empty string and json::parse throws, which fails the test.
  explicit Page(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    meta = json::parse(Element("kelvane-meta"));
  }
  // Returns what stands between the tag's closing bracket and the next </script>, or an empty
  // string for an unknown id. The id has to be the tag's last attribute, since the search includes
  // the bracket right after it.
  std::string Element(const std::string& id) const {
    const std::string open = "id=\"" + id + "\">";
    const size_t start = text.find(open);
    if (start == std::string::npos) return "";
    const size_t from = start + open.size();
    return text.substr(from, text.find("</script>", from) - from);
  }
  template <typename T>
  std::vector<T> Blob(const json& id) const {
    // The bytes are copied in the machine's own order, so this matches the page's data on a
    // little-endian host if the page stores it that way. Trailing bytes that do not fill a whole T
    // are dropped.
    const std::vector<uint8_t> bytes = Base64Decode(Element(id.get<std::string>()));
    std::vector<T> out(bytes.size() / sizeof(T));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
    return out;
  }
  // Every frame's positions, decoded as the page's script does.
  std::vector<float> Positions(const json& node) const {
    if (node["positions"]["encoding"] == "float32") return Blob<float>(node["positions"]["blob"]);
    const std::vector<float> rest = Blob<float>(node["rest"]);
    const std::vector<uint16_t> halves = Blob<uint16_t>(node["positions"]["blob"]);
    std::vector<float> out(halves.size());
    // Frame 0 is added to the rest shape and each later frame to the decoded frame before it, so
    // the loop must run upwards. With 12 vertices a frame is 36 floats: value 36, the first x of
    // frame 1, builds on out[0].
    for (size_t i = 0; i < halves.size(); ++i)
      out[i] = (i < rest.size() ? rest[i] : out[i - rest.size()]) + HalfToFloat(halves[i]);
    return out;
  }
};

// Shares one animated, morphing grid between the page tests. WriteScene keeps the grid and the
// target's offsets, from which the tests work out expected values; it hides the base class's
// function of that name, so writing plain JSON needs the CliSceneTest:: prefix.
class CliView : public CliSceneTest {
 protected:
  // A grid moved by a PC2 animation (a translation growing per frame) with a MorphType 0
  // target whose weight is keyed from 0 to 1: the modifier moves vertex v by d(v) * w.
  void WriteScene(int nx, int ny, int frames, float step) {
    grid = GridMesh(nx, ny);
    offsets.clear();
    // The lifts cycle through 0, 0.25, 0.5 and 0.75, so some vertices must show no displacement
    // while the largest is known to be 0.75.
    for (int v = 0; v < grid.NumVerts(); ++v) offsets.push_back({0.0f, 0.0f, 0.25f * static_cast<float>(v % 4)});
    std::vector<Point3> target = grid.positions;
    for (size_t v = 0; v < target.size(); ++v) target[v] += offsets[v];
    WriteObj("grid.obj", grid, grid.positions);
    WriteObj("target.obj", grid, target);
    PointCacheData anim;
    anim.numPoints = grid.NumVerts();
    anim.numSamples = frames;
    for (int f = 0; f < frames; ++f)
      for (const Point3& p : grid.positions) anim.points.push_back(p + Point3(step * static_cast<float>(f), 0.0f, 0.0f));
    WritePC2("anim.pc2", anim);
    // The weight keys sit on the first and last frame, so `frames` must be at least 2; with 1 both
    // would fall on frame 0. Five frames give the weights 0, 0.25, 0.5, 0.75 and 1.
    CliSceneTest::WriteScene(
        {{"nodes", json::array({{{"name", "grid"}, {"obj", "grid.obj"}, {"animation", {{"pc2", "anim.pc2"}}}},
                                {{"name", "target"}, {"obj", "target.obj"}}})},
         {"modifier", {{"nodes", json::array({"grid"})}}},
         {"channels", json::array({{{"name", "lift"},
                                    {"targets", json::array({{{"node", "target"}}})},
                                    {"settings", {{"WeightList", {{"keys", json::array({{0, 0.0}, {frames - 1, 1.0}})}}}}}}})},
         {"frames", {{"start", 0}, {"end", frames - 1}}},
         {"output", {{"pc2", "scene_output.pc2"}}}});
  }
  PolyMeshData grid;
  std::vector<Point3> offsets;
};

TEST_F(CliView, PageHoldsTheBakeFramesDisplacementAndWeights) {
  WriteScene(4, 3, 5, 0.5f);
  const CliResult view = Run({"view", "scene.json", "-o", "preview.html", "-q"});
  ASSERT_EQ(view.exitCode, 0) << view.err;
  // The scene names this output file itself. The check comes before the bake below, so only the
  // view command can have created it.
  EXPECT_FALSE(std::filesystem::exists(Path("scene_output.pc2"))) << "view writes only the page";
  ASSERT_EQ(Run({"bake", "scene.json", "--pc2", "out.pc2", "-q"}).exitCode, 0);
  const PointCacheData baked = ReadPC2("out.pc2");

  const Page page(Path("preview.html"));
  EXPECT_EQ(page.meta["frameCount"], 5);
  EXPECT_EQ(page.meta["startFrame"], 0);
  EXPECT_EQ(page.meta["fps"], 30);
  ASSERT_EQ(page.meta["nodes"].size(), 1u);
  const json& node = page.meta["nodes"][0];
  EXPECT_EQ(node["name"], "grid");
  EXPECT_EQ(node["vertexCount"], 12);
  EXPECT_EQ(node["positions"]["encoding"], "float32");
  // Two triangles per quad, as fans around the first corner.
  const std::vector<uint32_t> triangles = page.Blob<uint32_t>(node["triangles"]);
  // 4 by 3 vertices make 6 quads, each with two triangles of three indices. The first quad has the
  // corners 0, 1, 5, 4.
  ASSERT_EQ(triangles.size(), 6u * 3u * 2u);
  EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.begin() + 6), (std::vector<uint32_t>{0, 1, 5, 0, 5, 4}));
  const std::vector<float> rest = page.Blob<float>(node["rest"]);
  ASSERT_EQ(rest.size(), 36u);
  for (size_t v = 0; v < 12; ++v) EXPECT_EQ(rest[v * 3], grid.positions[v].x);

  // The page's frames are the bake's, bit for bit.
  const std::vector<float> positions = page.Positions(node);
  ASSERT_EQ(positions.size(), 5u * 12u * 3u);
  for (int f = 0; f < 5; ++f)
    for (int v = 0; v < 12; ++v)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(positions[(static_cast<size_t>(f) * 12 + static_cast<size_t>(v)) * 3 + static_cast<size_t>(k)],
                  baked.Sample(f)[v][k])
            << f << " " << v;

  // Displacement is what the modifier added (d * w), not the animation's move below it.
  const float maxShift = 0.75f;  // the largest offset at weight 1
  EXPECT_FLOAT_EQ(node["displacement"]["max"].get<float>(), maxShift);
  const std::vector<uint8_t> heat = page.Blob<uint8_t>(node["displacement"]["blob"]);
  ASSERT_EQ(heat.size(), 5u * 12u);
  for (int f = 0; f < 5; ++f)
    for (int v = 0; v < 12; ++v) {
      // The heat byte is the displacement as a share of the maximum, scaled to 255. Vertex 3 at
      // frame 2 has 0.75 * 0.5 / 0.75 * 255 = 127.5, so the tolerance of 0.51 accepts rounding
      // either way.
      const float expected = offsets[static_cast<size_t>(v)].z * static_cast<float>(f) / 4.0f / maxShift * 255.0f;
      EXPECT_NEAR(heat[static_cast<size_t>(f) * 12 + static_cast<size_t>(v)], expected, 0.51) << f << " " << v;
    }

  ASSERT_EQ(page.meta["channels"].size(), 1u);
  EXPECT_EQ(page.meta["channels"][0]["name"], "lift");
  EXPECT_EQ(page.meta["channels"][0]["weights"], (json{0.0, 0.25, 0.5, 0.75, 1.0}));
}

TEST_F(CliView, LargeBakesStoreFloat16DeltasWithoutDrift) {
  // 10,201 vertices x 240 frames is past the float32 budget of the page. The animation
  // moves far (to x = 2400) in steps that float16 cannot hold exactly.
  WriteScene(101, 101, 240, 10.0f + 1.0f / 3.0f);
  ASSERT_EQ(Run({"bake", "scene.json", "--pc2", "out.pc2", "--view", "preview.html", "-q"}).exitCode, 0);
  const PointCacheData baked = ReadPC2("out.pc2");
  const Page page(Path("preview.html"));
  const json& node = page.meta["nodes"][0];
  ASSERT_EQ(node["positions"]["encoding"], "float16-delta");
  const std::vector<float> positions = page.Positions(node);
  ASSERT_EQ(positions.size(), static_cast<size_t>(baked.numSamples) * static_cast<size_t>(baked.numPoints) * 3u);
  float worst = 0.0f;
  // Reads the baked points as one flat run of floats, which needs Point3 to be three packed
  // floats. A step of 10.3333 is stored as 1323/128, about 0.0026 too much; added up over 239
  // steps that would be about 0.6, far past the limit below.
  for (size_t i = 0; i < positions.size(); ++i) worst = std::max(worst, std::abs(positions[i] - (&baked.points[0].x)[i]));
  // A frame's error is the rounding of its own step from the frame before (about 10 units,
  // so 1/256 at most), not the sum over the frames before it.
  EXPECT_LE(worst, 1.0f / 128.0f);
}

TEST_F(CliView, AFailedBakeWritesNoPage) {
  WriteScene(4, 3, 5, 0.5f);
  WriteText("broken.json", "{\"nodes\": [");
  const CliResult r = Run({"view", "broken.json", "-o", "preview.html"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(Path("preview.html")));
  // scene.json is valid here, so the missing -o alone causes exit code 2, distinct from the 1 for
  // a scene that cannot be read.
  EXPECT_EQ(Run({"view", "scene.json"}).exitCode, 2) << "the page to write is required";
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

TEST_F(CliView, OverlaysCarryTheDisplayLinesByKindAndVertex) {
  WriteScene(4, 3, 3, 0.5f);
  json scene = json::parse(std::ifstream(Path("scene.json")));
  // One JSON object is changed step by step: shown.json is written before the limit keys go in,
  // and limited.json keeps both display switches. The original scene.json stays untouched for the
  // page without overlays.
  scene["modifier"]["parameters"] = {{"DisplayReferenceTransforms", 1}, {"DisplayVertexVectors", 1}};
  CliSceneTest::WriteScene(scene, "shown.json");
  scene["modifier"]["parameters"]["LimitDisplay"] = 1;
  scene["modifier"]["parameters"]["LimitDisplayVertIndex"] = 7;
  CliSceneTest::WriteScene(scene, "limited.json");
  ASSERT_EQ(Run({"view", "shown.json", "-o", "shown.html", "-q"}).exitCode, 0);
  ASSERT_EQ(Run({"view", "limited.json", "-o", "limited.html", "-q"}).exitCode, 0);
  ASSERT_EQ(Run({"view", "scene.json", "-o", "off.html", "-q"}).exitCode, 0);

  EXPECT_FALSE(Page(Path("off.html")).meta["nodes"][0].contains("overlays")) << "the display is off by default";

  for (const char* name : {"shown.html", "limited.html"}) {
    const Page page(Path(name));
    const json& overlays = page.meta["nodes"][0]["overlays"];
    const std::vector<float> points = page.Blob<float>(overlays["points"]);
    const std::vector<uint8_t> kinds = page.Blob<uint8_t>(overlays["kinds"]);
    const std::vector<uint32_t> vertices = page.Blob<uint32_t>(overlays["vertices"]);
    const std::vector<float> positions = page.Positions(page.meta["nodes"][0]);
    // The frame starts hold one entry more than the 3 frames, so frame f owns the segments from
    // entry f up to, but not including, entry f + 1. Each segment has one kind, one vertex and six
    // floats: its start, then its end.
    ASSERT_EQ(overlays["frameStarts"].size(), 4u) << name;
    ASSERT_EQ(kinds.size(), vertices.size());
    ASSERT_EQ(points.size(), kinds.size() * 6);
    const bool limited = std::string(name) == "limited.html";
    for (int f = 0; f < 3; ++f) {
      const size_t from = overlays["frameStarts"][static_cast<size_t>(f)],
                   to = overlays["frameStarts"][static_cast<size_t>(f) + 1];
      // Per vertex: three reference axes, six current axes and two vector lines.
      EXPECT_EQ(to - from, (limited ? 1u : 12u) * 11u) << name << " frame " << f;
      size_t counts[3] = {};
      for (size_t s = from; s < to; ++s) {
        ++counts[kinds[s]];
        if (limited) {
          EXPECT_EQ(vertices[s], 7u);
        }
        // Every line starts at its vertex, before (the animated grid) or after the morph.
        const uint32_t v = vertices[s];
        const Point3 start(points[6 * s], points[6 * s + 1], points[6 * s + 2]);
        const Point3 after(positions[(static_cast<size_t>(f) * 12 + v) * 3], positions[(static_cast<size_t>(f) * 12 + v) * 3 + 1],
                           positions[(static_cast<size_t>(f) * 12 + v) * 3 + 2]);
        // Rebuilds the animated position below the modifier with the same 0.5 step that WriteScene
        // was given; the two must stay equal for the exact comparison.
        const Point3 before = grid.positions[v] + Point3(0.5f * static_cast<float>(f), 0.0f, 0.0f);
        EXPECT_TRUE(start == before || start == after) << name << " segment " << s << " vertex " << v;
      }
      // All twelve vertices give 36, 72 and 24 lines of kinds 0, 1 and 2, and the single limited
      // vertex gives 3, 6 and 2. Comparing ratios lets one check serve both pages.
      EXPECT_EQ(counts[0] * 2, counts[1]) << "three reference and six current axes per vertex";
      EXPECT_EQ(counts[2] * 3, counts[0] * 2) << "two vector lines per vertex";
    }
  }
}

// Feeds the recorder directly, without a bake. It is told the frame count up front and gets the
// same lines each frame, so the thinning can be predicted.
TEST(OverlayRecorder, ThinsManyVerticesToEveryNthAndKindsFollowTheColours) {
  // 3000 vertices of one reference axis each over 100 frames: 300,000 segments, past the
  // budget, so every second vertex is kept.
  std::vector<Point3> before, after;
  for (int v = 0; v < 3000; ++v) {
    before.push_back({static_cast<float>(v), 0, 0});
    after.push_back({static_cast<float>(v), 1, 0});
  }
  LineBatch batch;
  // Each line runs from a vertex's position before the morph to the one after. The x values are
  // all different, so a start point belongs to just one vertex.
  for (int v = 0; v < 3000; ++v)
    batch.lines.push_back({before[static_cast<size_t>(v)], after[static_cast<size_t>(v)], {1, 0, 0}});
  OverlayRecorder recorder(100);
  for (int f = 0; f < 100; ++f) recorder.RecordFrame({batch}, before, after);
  const PreviewOverlays o = recorder.Finish();
  EXPECT_EQ(o.vertexStride, 2);
  EXPECT_LE(o.kinds.size(), OverlayRecorder::kSegmentBudget);
  ASSERT_EQ(o.frameStarts.size(), 101u);
  EXPECT_EQ(o.frameStarts[1], 1500u);
  // The kept vertices are 0, 2, 4 up to 2998, under their original numbers rather than renumbered
  // from 0 to 1499.
  for (size_t s = 0; s < 1500; ++s) EXPECT_EQ(o.vertices[s], 2 * s);

  EXPECT_EQ(OverlayKind({0, 1, 0}), 0);
  EXPECT_EQ(OverlayKind({0, 0, 0.5f}), 1);
  EXPECT_EQ(OverlayKind({1, 0.8f, 0}), 2);
  // White matches none of the three kinds, which is reported as -1.
  EXPECT_EQ(OverlayKind({1, 1, 1}), -1);
}

}  // namespace
}  // namespace cli_test
