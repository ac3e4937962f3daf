/*
 * Turns point-cache bytes into a header and points without relying on the counts they carry.
 * DecodePC2Header only extracts the fields; CheckPC2Layout must accept them before PC2PointCount
 * is used to size memory. ParsePC2 takes these steps in order for a whole file in memory, while a
 * reader that copies raw samples into Point3 storage finishes them with FinishRawPC2Points.
 */
#include "pointcache/pc2_format.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

static_assert(sizeof(Point3) == kPC2PointBytes && std::is_trivially_copyable_v<Point3>,
              "raw sample bytes are read straight into Point3 storage");

namespace {

constexpr std::size_t kNumPointsOffset = 16;
constexpr std::size_t kStartFrameOffset = 20;
constexpr std::size_t kSampleRateOffset = 24;
constexpr std::size_t kNumSamplesOffset = 28;

// Builds the value from byte positions, so the host's own byte order does not matter: 01 02 00 00
// gives 0x0201, or 513.
uint32_t LittleEndian32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

int32_t Int32At(const uint8_t* b) { return std::bit_cast<int32_t>(LittleEndian32(b)); }
float Float32At(const uint8_t* b) { return std::bit_cast<float>(LittleEndian32(b)); }

}  // namespace

bool DecodePC2Header(std::span<const uint8_t> bytes, PC2Header& header) {
  if (bytes.size() < kPC2HeaderBytes) return false;
  const uint8_t* b = bytes.data();
  header.numPoints = Int32At(b + kNumPointsOffset);
  header.startFrame = Float32At(b + kStartFrameOffset);
  header.sampleRate = Float32At(b + kSampleRateOffset);
  header.numSamples = Int32At(b + kNumSamplesOffset);
  return true;
}

PC2LayoutError CheckPC2Layout(const PC2Header& header, uint64_t fileBytes) {
  // Also keeps the subtraction below from wrapping around, since both values are unsigned.
  if (fileBytes < kPC2HeaderBytes) return PC2LayoutError::kShortHeader;
  if (header.numPoints <= 0 || header.numSamples <= 0) return PC2LayoutError::kBadCount;
  // Both counts are below 2^31, so the product fits in 64 bits.
  const uint64_t points = static_cast<uint64_t>(header.numPoints) * static_cast<uint64_t>(header.numSamples);
  // Rounds down to whole points. For 2 points and 3 samples, 104 bytes leave 72, room for the 6
  // needed; 103 bytes have room for only 5 and give kTruncated.
  const uint64_t available = (fileBytes - kPC2HeaderBytes) / kPC2PointBytes;
  if (points > available) return PC2LayoutError::kTruncated;
  return PC2LayoutError::kNone;
}

std::size_t PC2PointCount(const PC2Header& header) {
  return static_cast<std::size_t>(header.numPoints) * static_cast<std::size_t>(header.numSamples);
}

Point3 DecodePC2Point(const uint8_t* bytes) {
  const Point3 p(Float32At(bytes), Float32At(bytes + 4), Float32At(bytes + 8));
  return IsFinite(p) ? p : Point3();
}

void FinishRawPC2Points(std::span<Point3> points) {
  for (Point3& p : points) {
    uint8_t raw[kPC2PointBytes];
    // The raw bytes are copied out before the point is overwritten. On a little-endian host finite
    // points come back unchanged.
    std::memcpy(raw, &p, kPC2PointBytes);
    p = DecodePC2Point(raw);
  }
}

PC2LayoutError ParsePC2(std::span<const uint8_t> bytes, PC2Contents& contents) {
  PC2Header header;
  if (!DecodePC2Header(bytes, header)) return PC2LayoutError::kShortHeader;
  if (const PC2LayoutError e = CheckPC2Layout(header, bytes.size()); e != PC2LayoutError::kNone) return e;
  std::vector<Point3> samples(PC2PointCount(header));
  const uint8_t* block = bytes.data() + kPC2HeaderBytes;
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = DecodePC2Point(block + i * kPC2PointBytes);
  contents.header = header;
  contents.samples = std::move(samples);
  return PC2LayoutError::kNone;
}
