/*
 * Checks the PC2 point-cache format byte by byte and the sampling of an animation over it. The
 * first tests encode a small cache, compare the bytes at fixed offsets, decode it again and damage
 * single fields to provoke each error. The later ones run PC2Animation over data in memory and
 * over a PC2SampleFile, which reads samples from disk when they are needed. Opening a
 * PC2SampleFile checks the header against the file's length, so tests of a failing read open the
 * file first and shorten it afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "app/io/app_error.h"
#include "app/io/pc2_file.h"
#include "app/scene/pc2_animation.h"

namespace {

// Points are stored sample by sample, and each value tells where it belongs: x is the sample and y
// the vertex. Sample 2, vertex 1 is at index 2 * 2 + 1 = 5 and has x = 2, y = 1. The tenths in z
// are mostly not exact in binary, so a round trip through text or rounding would show.
PointCacheData TwoByThree() {
  PointCacheData d;
  d.numPoints = 2;
  d.numSamples = 3;
  d.startFrame = 5.0f;
  d.sampleRate = 1.0f;
  for (int s = 0; s < 3; ++s)
    for (int v = 0; v < 2; ++v)
      d.points.push_back({static_cast<float>(s), static_cast<float>(v), 0.1f * static_cast<float>(s + v)});
  return d;
}

// Puts the value together from single bytes, so the result does not depend on the byte order of
// the machine. The top byte is widened to unsigned before the shift, since a byte of 0x80 or more
// shifted by 24 would not fit a signed int.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(PC2File, HeaderBytesAreTheFormatsLittleEndianLayout) {
  const std::vector<uint8_t> bytes = EncodePC2(TwoByThree());
  // A 32-byte header, then 3 samples of 2 points at 12 bytes each: 104 bytes.
  ASSERT_EQ(bytes.size(), 32u + 2 * 3 * 12);
  // The 12 bytes compared are the 11 characters and the zero that ends them.
  EXPECT_EQ(std::memcmp(bytes.data(), "POINTCACHE2\0", 12), 0);
  EXPECT_EQ(U32At(bytes, 12), 1u);
  EXPECT_EQ(U32At(bytes, 16), 2u);
  EXPECT_EQ(U32At(bytes, 20), 0x40A00000u);  // 5.0f
  EXPECT_EQ(U32At(bytes, 24), 0x3F800000u);  // 1.0f
  EXPECT_EQ(U32At(bytes, 28), 3u);
  // Sample 2, vertex 1 at 32 + (2 * 2 + 1) * 12: x = 2.0f.
  EXPECT_EQ(U32At(bytes, 32 + 5 * 12), 0x40000000u);
}

TEST(PC2File, RoundTripKeepsEveryValue) {
  const PointCacheData d = TwoByThree();
  const PointCacheData back = DecodePC2(EncodePC2(d), "t.pc2");
  EXPECT_EQ(back.numPoints, 2);
  EXPECT_EQ(back.numSamples, 3);
  EXPECT_EQ(back.startFrame, 5.0f);
  // The points are compared exactly, as the floats are stored unchanged.
  EXPECT_EQ(back.points, d.points);
}

TEST(PC2File, CorruptFilesEachGetTheirOwnError) {
  const std::vector<uint8_t> good = EncodePC2(TwoByThree());
  // Returns a copy of the valid file with the four bytes from the given offset replaced, lowest
  // byte first. Offsets 16, 20, 24 and 28 hold the point count, start frame, sample rate and
  // sample count.
  auto with = [&](size_t at, uint32_t v) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Each case breaks one thing and leaves the rest valid, so the message shows which check fired.
  // 0xFFFFFFFF reads as -1 point. With 0x7FFFFFFF samples of 2 points the data would take about
  // 51.5 billion bytes, a product that overflows 32 bits and must still be found larger than the
  // file.
  const Case cases[] = {
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 20), "header needs 32"},
      {"signature", with(0, 0x44414221), "no POINTCACHE2 signature"},
      {"negative points", with(16, 0xFFFFFFFFu), "must be positive"},
      {"zero samples", with(28, 0), "must be positive"},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated"},
      {"huge counts", with(28, 0x7FFFFFFFu), "truncated"},
      {"huge both", with(16, 0x7FFFFFFFu), "truncated"},
      {"nan rate", with(24, 0x7FC00000u), "non-finite"},
  };
  for (const Case& c : cases) {
    try {
      DecodePC2(c.bytes, "bad.pc2");
      ADD_FAILURE() << c.name;
    } catch (const AppError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(PC2File, WritingIntoAMissingFolderFailsWithoutLeavingAFile) {
  EXPECT_THROW(WritePC2File("/nonexistent/dir/out.pc2", TwoByThree()), AppError);
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir/out.pc2"));
}

// The same animation held in memory and read from its file sample by sample.
std::vector<std::unique_ptr<PC2Animation>> BothSources(const PointCacheData& d, const std::filesystem::path& file) {
  // The file must be complete before PC2SampleFile opens it. The order of the result matters too:
  // memory first, file second, and a later test picks the file by index 1.
  WritePC2File(file, d);
  std::vector<std::unique_ptr<PC2Animation>> out;
  out.push_back(std::make_unique<PC2Animation>(d));
  out.push_back(std::make_unique<PC2Animation>(std::make_unique<PC2SampleFile>(file)));
  return out;
}

TEST(PC2Animation, SamplesByFrameStartAndRateAndHoldsTheEnds) {
  PointCacheData d = TwoByThree();  // start frame 5
  d.sampleRate = 2.0f;              // sample k at frame 5 + 2k
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvane_anim_by_rate.pc2";
  for (const auto& anim : BothSources(d, file)) {
    std::vector<Point3> out;
    struct Case {
      double frame;
      float x;  // sample position, equal to x of every point
    };
    // Out of order, so the file reader's two kept samples are replaced in every pattern
    // (frame 8 needs sample 1, kept, and sample 2, read over the other kept one).
    const Case cases[] = {{7, 1.0f}, {5, 0.0f}, {8, 1.5f}, {0, 0.0f}, {6, 0.5f}, {8.5, 1.75f}, {9, 2.0f}, {40, 2.0f}};
    // The position is (frame - 5) / 2 held to 0..2: frame 8 gives 1.5, halfway between samples 1
    // and 2, and frame 40 gives 17.5, which is held at 2.
    for (const Case& c : cases) {
      ASSERT_TRUE(anim->SampleAt(static_cast<TimeValue>(c.frame * TICKS_PER_FRAME), out));
      ASSERT_EQ(out.size(), 2u);
      EXPECT_FLOAT_EQ(out[1].x, c.x) << c.frame;
      EXPECT_FLOAT_EQ(out[1].y, 1.0f);
    }
    // Frames before the start or past the end are answered with the end samples and are no read
    // error.
    EXPECT_FALSE(anim->ReadError());
  }
  std::filesystem::remove(file);
}

TEST(PC2Animation, AFileThatLosesItsSamplesReportsTheReadAndLeavesNothingHalfSampled) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvane_anim_truncated.pc2";
  auto anims = BothSources(TwoByThree(), file);
  // Both animations are open by now. Cutting the file earlier would make the constructor throw and
  // the read itself would never be reached.
  std::filesystem::resize_file(file, 32 + 2 * 12 + 5);  // sample 0 whole, samples 1 and 2 gone
  PC2Animation& fromFile = *anims[1];
  std::vector<Point3> out;
  EXPECT_TRUE(fromFile.SampleAt(5 * TICKS_PER_FRAME, out));
  // With start frame 5 and rate 1, frame 7 falls exactly on sample 2, which the message names.
  EXPECT_FALSE(fromFile.SampleAt(7 * TICKS_PER_FRAME, out));
  ASSERT_TRUE(fromFile.ReadError());
  EXPECT_NE(fromFile.ReadError()->find("sample 2 is missing"), std::string::npos) << *fromFile.ReadError();
  std::filesystem::remove(file);
}

// A sample of several read parts: each part's points finished (non-finite ones read as
// the origin) at the part's edges as inside, and a file cut short inside the last part
// fails the read.
TEST(PC2Animation, ASampleReadInPartsIsEveryPointOfTheFile) {
  constexpr int kPart = PC2SampleFile::kReadPartPoints;
  PointCacheData d;
  // Two full parts and a last one of 7 points, so the read ends on a part that is not full.
  d.numPoints = 2 * kPart + 7;
  d.numSamples = 2;
  d.startFrame = 0.0f;
  d.sampleRate = 1.0f;
  for (int s = 0; s < 2; ++s)
    for (int v = 0; v < d.numPoints; ++v) d.points.push_back({static_cast<float>(v), static_cast<float>(s), 0.5f});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The bad values sit in sample 1 at the last point of the first part, the first point of the
  // second and the very last point, where a loop over parts would most easily miss one.
  for (const int v : {kPart - 1, kPart, d.numPoints - 1}) d.points[static_cast<size_t>(d.numPoints + v)].y = nan;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvane_anim_in_parts.pc2";
  WritePC2File(file, d);
  PC2Animation anim(std::make_unique<PC2SampleFile>(file));
  // One NaN coordinate turns the whole point into the origin, not just that coordinate. At u = 1
  // sample 1 is returned as it is, without a blend.
  const auto expected = [&](int v, float u) {
    const Point3 a = d.points[static_cast<size_t>(v)];
    const Point3 b =
        std::isnan(d.points[static_cast<size_t>(d.numPoints + v)].y) ? Point3() : d.points[static_cast<size_t>(d.numPoints + v)];
    return u == 1.0f ? b : a * (1.0f - u) + b * u;
  };
  std::vector<Point3> out;
  for (const float u : {1.0f, 0.25f}) {
    ASSERT_TRUE(anim.SampleAt(static_cast<TimeValue>(u * TICKS_PER_FRAME), out));
    ASSERT_EQ(out.size(), static_cast<size_t>(d.numPoints));
    // Mismatches are counted, so a broken read gives one failure and not one for each of many
    // thousands of points.
    int wrong = 0;
    for (int v = 0; v < d.numPoints; ++v) wrong += out[static_cast<size_t>(v)] == expected(v, u) ? 0 : 1;
    EXPECT_EQ(wrong, 0) << u;
    EXPECT_EQ(out[kPart], expected(kPart, u));
  }
  PC2Animation cut(std::make_unique<PC2SampleFile>(file));
  // Five bytes less cut into the last point of sample 1, so only the last part comes up short.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 5);
  EXPECT_FALSE(cut.SampleAt(TICKS_PER_FRAME, out));
  ASSERT_TRUE(cut.ReadError());
  EXPECT_NE(cut.ReadError()->find("sample 1 is missing"), std::string::npos) << *cut.ReadError();
  std::filesystem::remove(file);
}

TEST(PC2SampleFile, OpeningChecksTheHeaderAgainstTheLengthAsTheWholeReadDoes) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvane_sample_file_short.pc2";
  WritePC2File(file, TwoByThree());
  // Room for five of the six points the header announces.
  std::filesystem::resize_file(file, 32 + 5 * 12);
  std::string whole, streamed;
  try {
    ReadPC2File(file);
  } catch (const AppError& e) {
    whole = e.what();
  }
  try {
    PC2SampleFile f(file);
  } catch (const AppError& e) {
    streamed = e.what();
  }
  // Checked before the comparison below, which two empty strings would also pass if neither reader
  // threw.
  EXPECT_NE(whole.find("truncated PC2 file"), std::string::npos) << whole;
  EXPECT_EQ(streamed, whole);
  EXPECT_THROW(PC2SampleFile("/nonexistent/anim.pc2"), AppError);
  std::filesystem::remove(file);
}

}  // namespace
