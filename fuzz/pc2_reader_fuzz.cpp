// Parses arbitrary bytes as a point-cache file and samples the result in both reading modes
// and every interpolation type. Nothing may crash or read out of bounds, no sample may be
// NaN or infinite, the ends must be exact, and the two modes must agree on linear samples.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "model/v_local_mesh_data.h"
#include "pointcache/pc2_format.h"
#include "pointcache/point_cache_reader.h"

namespace {

constexpr size_t kMaxInputBytes = size_t{1} << 20;
constexpr int32_t kVerticesFromEachEnd = 3;
const int kTypes[] = {-1, kPC2Linear, kPC2Hermite, kPC2Bezier, kPC2Cubic, 4};

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "pc2_reader_fuzz: %s\n", what);
    std::abort();
  }
}

// The fixed edge cases, plus one position taken from the input's last four bytes.
std::vector<float> Positions(std::span<const uint8_t> bytes) {
  std::vector<float> positions = {0.0f,
                                  1.0f,
                                  0.5f,
                                  0.3f,
                                  0.999f,
                                  -0.25f,
                                  1.75f,
                                  std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity()};
  if (bytes.size() >= 4) {
    float tail = 0.0f;
    std::memcpy(&tail, bytes.data() + bytes.size() - 4, sizeof tail);
    positions.push_back(tail);
  }
  return positions;
}

// A few vertices from each end, and the first index past the end.
std::vector<int> Vertices(int32_t numPoints) {
  std::vector<int> vertices = {-1, numPoints};
  for (int32_t v = 0; v < numPoints && v < kVerticesFromEachEnd; ++v) vertices.push_back(v);
  for (int32_t v = numPoints - 1; v >= kVerticesFromEachEnd && v >= numPoints - kVerticesFromEachEnd; --v) vertices.push_back(v);
  return vertices;
}

void CheckPreloaded(const vLocalMeshData& target, const std::vector<Point3>& samples, const std::vector<float>& positions) {
  const int32_t n = target.pc2NumPoints;
  const size_t last = static_cast<size_t>(target.pc2NumSamples - 1) * static_cast<size_t>(n);
  for (int v : Vertices(n)) {
    const bool inside = v >= 0 && v < n;
    for (int type : kTypes) {
      for (float x : positions) {
        const Point3 p = SamplePC2Preloaded(target, x, v, type);
        Require(IsFinite(p), "non-finite preloaded sample");
        if (!inside) Require(p == Point3(), "vertex out of range did not give zero");
      }
      if (!inside) continue;
      Require(SamplePC2Preloaded(target, 0.0f, v, type) == samples[static_cast<size_t>(v)], "position 0 not exact");
      Require(SamplePC2Preloaded(target, 1.0f, v, type) == samples[last + static_cast<size_t>(v)], "position 1 not exact");
    }
  }
}

// Per-sample reading over the same bytes, through a read-only memory stream.
void CheckPerSample(vLocalMeshData& target, const uint8_t* data, size_t size, const std::vector<float>& positions) {
  target.pc2File = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!target.pc2File) return;
  for (int v : Vertices(target.pc2NumPoints)) {
    for (float x : positions) {
      const Point3 p = SamplePC2File(target, x, v);
      Require(IsFinite(p), "non-finite per-sample result");
      Require(p == SamplePC2Preloaded(target, x, v, kPC2Linear), "per-sample and preloaded linear differ");
    }
  }
  ClosePC2(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInputBytes) return 0;
  const std::span<const uint8_t> bytes(data, size);
  PC2Header header;
  const bool hasHeader = DecodePC2Header(bytes, header);
  PC2Contents contents;
  const PC2LayoutError error = ParsePC2(bytes, contents);
  Require(hasHeader || error == PC2LayoutError::kShortHeader, "header decoded from fewer than 32 bytes");
  if (error != PC2LayoutError::kNone) {
    Require(contents.samples.empty() && contents.header.numPoints == 0, "failed parse changed its output");
    return 0;
  }
  Require(contents.samples.size() == PC2PointCount(contents.header), "sample count differs from the header");
  Require(contents.samples.size() * kPC2PointBytes <= size - kPC2HeaderBytes, "more samples than bytes");
  for (const Point3& p : contents.samples) Require(IsFinite(p), "non-finite point decoded");

  vLocalMeshData target;
  target.pc2NumPoints = contents.header.numPoints;
  target.pc2NumSamples = contents.header.numSamples;
  target.pc2Samples = std::make_shared<std::vector<Point3>>(contents.samples);
  const std::vector<float> positions = Positions(bytes);
  CheckPreloaded(target, contents.samples, positions);
  CheckPerSample(target, data, size, positions);

  // A buffer adopted by a target whose own header claims more samples stays out of reach.
  if (target.pc2NumSamples < std::numeric_limits<int32_t>::max()) {
    ++target.pc2NumSamples;
    for (float x : positions) Require(SamplePC2Preloaded(target, x, 0, kPC2Hermite) == Point3(), "read past the buffer");
  }
  return 0;
}
