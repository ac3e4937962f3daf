/*
 * Builds point-cache files in memory and puts them on disk for tests. A layout is filled with
 * computed positions, encoded to a 32-byte header plus 12 bytes per point, and written into a
 * folder that lives as long as its TempFolder object. The encoder checks nothing, so a layout
 * whose counts disagree with its points gives a deliberately inconsistent file.
 */
#include "pc2_test_files.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <random>
#include <stdexcept>

#include "host/wstr.h"

namespace fixtures {

namespace {
// Shifts the lowest byte out first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutLittleEndian32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void PutInt(std::vector<uint8_t>& out, int32_t v) { PutLittleEndian32(out, std::bit_cast<uint32_t>(v)); }
void PutFloat(std::vector<uint8_t>& out, float v) { PutLittleEndian32(out, std::bit_cast<uint32_t>(v)); }
}  // namespace

std::vector<uint8_t> EncodePC2Bytes(const PC2FileLayout& layout) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < 12; ++i) out.push_back(i < layout.signature.size() ? static_cast<uint8_t>(layout.signature[i]) : 0);
  PutInt(out, layout.version);
  PutInt(out, layout.numPoints);
  PutFloat(out, layout.startFrame);
  PutFloat(out, layout.sampleRate);
  PutInt(out, layout.numSamples);
  for (const Point3& p : layout.points) {
    PutFloat(out, p.x);
    PutFloat(out, p.y);
    PutFloat(out, p.z);
  }
  return out;
}

// The square of k bends the path, so a wrong neighbour or blend shows up. For k = 2, v = 1 the
// result is about (2.6, 0, -1.3).
Point3 SamplePoint(int k, int v) {
  const float fk = static_cast<float>(k);
  const float fv = static_cast<float>(v);
  return {0.3f + 1.1f * fk + 0.1f * fv, 0.25f * fk * fk - fv, -0.7f * fk + 0.05f * fv * fk};
}

std::vector<Point3> SamplePoints(int numPoints, int numSamples) {
  std::vector<Point3> points;
  for (int k = 0; k < numSamples; ++k)
    for (int v = 0; v < numPoints; ++v) points.push_back(SamplePoint(k, v));
  return points;
}

PC2FileLayout ValidLayout(int numPoints, int numSamples, float sampleRate) {
  PC2FileLayout layout;
  layout.numPoints = numPoints;
  layout.numSamples = numSamples;
  layout.sampleRate = sampleRate;
  layout.points = SamplePoints(numPoints, numSamples);
  return layout;
}

TempFolder::TempFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Two random numbers keep runs of the same test in parallel from sharing a folder.
  std::random_device rd;
  const std::string name =
      std::string("kelvane_pc2_") + (info ? info->name() : "test") + "_" + std::to_string(rd()) + std::to_string(rd());
  dir_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(dir_);
}

TempFolder::~TempFolder() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  const std::filesystem::path file = dir_ / name;
  // Truncation lets a test replace a file under the same name. The stream closes on return, before
  // the caller opens the path.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + file.string());
  return file;
}

void SetPC2File(vLocalMeshData& target, const std::filesystem::path& file) { target.pc2FileName = WStr(FromUtf8(file.string())); }

}  // namespace fixtures
