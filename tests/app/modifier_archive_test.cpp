// The saved-modifier file: any damage is refused before its content is used.
#include <gtest/gtest.h>

#include "app/io/app_error.h"
#include "app/io/crc32.h"
#include "app/io/json_text.h"
#include "app/scene/modifier_archive.h"
#include "cli_scene_fixture.h"

using nlohmann::json;

namespace cli_test {
namespace {

// The checksum chunk: a 6-byte chunk header and the CRC-32.
constexpr size_t kTrailerBytes = 10;

class ModifierArchiveFile : public CliSceneTest {
 protected:
  // A one-channel scene baked with --save mod.kvs.
  void WriteSavedScene() {
    const PolyMeshData grid = GridMesh(4, 4);
    std::vector<Point3> moved = grid.positions;
    moved[5].z = 0.5f;
    WriteObj("base.obj", grid, grid.positions);
    WriteObj("target.obj", grid, moved);
    WriteScene({{"nodes", json::array({{{"name", "base"}, {"obj", "base.obj"}}, {{"name", "target"}, {"obj", "target.obj"}}})},
                {"modifier", {{"nodes", json::array({"base"})}}},
                {"channels", json::array({{{"name", "lift"}, {"targets", json::array({{{"node", "target"}}})}}})},
                {"frames", {{"start", 0}, {"end", 0}}}});
    ASSERT_EQ(Run({"bake", "scene.json", "-q", "--save", "mod.kvs"}).exitCode, 0);
  }
};

TEST_F(ModifierArchiveFile, EveryFlippedByteAndEveryCutIsRefused) {
  WriteSavedScene();
  const std::string text = ReadText("mod.kvs");
  const std::vector<uint8_t> good(text.begin(), text.end());
  ASSERT_EQ(ParseModifierArchive(good, "mod.kvs").channelNames, std::vector<std::string>{"lift"});

  size_t refused = 0, tried = 0;
  const auto expectRefused = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
    ++tried;
    try {
      ParseModifierArchive(bytes, "mod.kvs");
      ADD_FAILURE() << what << " was accepted";
    } catch (const AppError& e) {
      ++refused;
      EXPECT_EQ(std::string(e.what()).rfind("mod.kvs: not a valid kelvane archive: ", 0), 0u) << e.what();
    }
  };
  const auto expectFlipsRefused = [&](const std::vector<uint8_t>& file, size_t at) {
    for (const uint8_t mask : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> bytes = file;
      bytes[at] ^= mask;
      expectRefused(bytes, "a flip at byte " + std::to_string(at));
    }
  };
  for (size_t at = 0; at < good.size(); at += 1 + good.size() / 400) expectFlipsRefused(good, at);
  // The checksum chunk itself, byte by byte: id, length (its container bit too) and CRC.
  for (size_t at = good.size() - kTrailerBytes; at < good.size(); ++at) expectFlipsRefused(good, at);
  for (const size_t keep : {size_t{0}, size_t{5}, good.size() / 2, good.size() - 1}) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
    expectRefused(cut, "the first " + std::to_string(keep) + " bytes");
  }
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  expectRefused(longer, "a byte appended");
  EXPECT_EQ(refused, tried);
  EXPECT_GT(tried, 1000u);
}

// Files saved before the checksum covered its own chunk's header end with chunk 0x4BC5 and
// the CRC-32 of the bytes before it; they still load, and their trailer is checked as closely.
TEST_F(ModifierArchiveFile, FilesWhoseChecksumCoversTheContentOnlyStillLoad) {
  WriteSavedScene();
  const std::string text = ReadText("mod.kvs");
  std::vector<uint8_t> older(text.begin(), text.end() - kTrailerBytes);
  const uint32_t crc = Crc32(older);
  for (const uint8_t b : {uint8_t{0xC5}, uint8_t{0x4B}, uint8_t{10}, uint8_t{0}, uint8_t{0}, uint8_t{0}}) older.push_back(b);
  for (int shift = 0; shift < 32; shift += 8) older.push_back(static_cast<uint8_t>(crc >> shift));
  EXPECT_EQ(ParseModifierArchive(older, "old.kvs").channelNames, std::vector<std::string>{"lift"});
  for (size_t at = older.size() - kTrailerBytes; at < older.size(); ++at) {
    std::vector<uint8_t> bytes = older;
    bytes[at] ^= 0x80;
    EXPECT_THROW(ParseModifierArchive(bytes, "old.kvs"), AppError) << "a flip at byte " << at;
  }
}

TEST(JsonText, NestingBeyondTheLimitIsRefusedWithItsPlace) {
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  try {
    ParseJsonText("{\"a\":\n " + deep + "}", "h.json");
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), "h.json:2:101: JSON nested deeper than 100 levels");
  }
  const std::string objects = [] {
    std::string s;
    for (int i = 0; i < 200000; ++i) s += "{\"k\":";
    return s + "0" + std::string(200000, '}');
  }();
  EXPECT_THROW(ParseJsonText(objects, "h.json"), AppError);
  // Exactly at the limit, and brackets inside strings do not count.
  const std::string atLimit = std::string(100, '[') + "\"[[[{{{\\\"[[\"" + std::string(100, ']');
  EXPECT_EQ(ParseJsonText(atLimit, "h.json").dump().size(), atLimit.size());
}

}  // namespace
}  // namespace cli_test
