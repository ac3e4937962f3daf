/*
 * Converts PC2 caches between file bytes and PointCacheData. Reading validates the header against
 * the file's length, then parses the samples. Writing encodes the header and the points
 * separately, joins them, and puts the result through the same header check before it reaches the
 * disk.
 */
#include "app/io/pc2_file.h"

#include <cmath>
#include <cstring>

#include "app/io/app_error.h"
#include "app/io/atomic_file.h"
#include "app/io/binary_file.h"
#include "host/parallel.h"
#include "pointcache/pc2_format.h"

namespace {
// Writes little-endian values into a buffer sized up front.
class ByteWriter {
 public:
  // Nothing here grows the buffer or checks its end: the caller sizes it for all that will be
  // written from `from` on.
  explicit ByteWriter(std::vector<uint8_t>& out, size_t from = 0) : out_(out), pos_(from) {}
  void U32(uint32_t v) {
    // Shifting makes the byte order independent of the host: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void F32(float f) {
    uint32_t u;
    // Copies the float's bits, where a cast would convert its value: 1.0f becomes 0x3F800000.
    std::memcpy(&u, &f, sizeof u);
    U32(u);
  }
  void Bytes(const char* p, size_t n) {
    std::memcpy(out_.data() + pos_, p, n);
    pos_ += n;
  }

 private:
  std::vector<uint8_t>& out_;
  size_t pos_ = 0;
};
}  // namespace

PC2Header CheckedPC2Header(std::span<const uint8_t> head, uint64_t fileBytes, const std::string& name) {
  // Input shorter than the signature skips this test and is reported as a short header below.
  if (head.size() >= sizeof kPC2Signature && std::memcmp(head.data(), kPC2Signature, sizeof kPC2Signature) != 0)
    throw AppError(name + ": not a PC2 file (no POINTCACHE2 signature)");
  PC2Header h;
  const bool whole = DecodePC2Header(head, h);
  // The layout check runs only on a header that was decoded; otherwise the short-header case is
  // chosen directly.
  switch (whole ? CheckPC2Layout(h, fileBytes) : PC2LayoutError::kShortHeader) {
    case PC2LayoutError::kNone: break;
    case PC2LayoutError::kShortHeader:
      throw AppError(name + ": not a PC2 file (" + std::to_string(fileBytes) + " bytes, the header needs 32)");
    case PC2LayoutError::kBadCount:
      throw AppError(name + ": the PC2 header announces " + std::to_string(h.numPoints) + " points and " +
                     std::to_string(h.numSamples) + " samples; both must be positive");
    case PC2LayoutError::kTruncated:
      throw AppError(name + ": truncated PC2 file: the header announces " + std::to_string(h.numPoints) + " points x " +
                     std::to_string(h.numSamples) + " samples but the file holds " + std::to_string(fileBytes) + " bytes");
  }
  if (!std::isfinite(h.startFrame) || !std::isfinite(h.sampleRate))
    throw AppError(name + ": non-finite start frame or sample rate in the PC2 header");
  return h;
}

PointCacheData DecodePC2(std::span<const uint8_t> bytes, const std::string& name) {
  const PC2Header h = CheckedPC2Header(bytes, bytes.size(), name);
  PC2Contents contents;
  ParsePC2(bytes, contents);  // the layout was checked above
  PointCacheData data;
  data.numPoints = h.numPoints;
  data.startFrame = h.startFrame;
  data.sampleRate = h.sampleRate;
  data.numSamples = h.numSamples;
  data.points = std::move(contents.samples);
  return data;
}

PointCacheData ReadPC2File(const std::filesystem::path& path) { return DecodePC2(ReadWholeFile(path), path.string()); }

std::vector<uint8_t> EncodePC2Header(const PointCacheData& data) {
  // 12 signature bytes and five 4-byte fields fill the 32 bytes exactly; their order below is the
  // file's layout.
  std::vector<uint8_t> out(kPC2HeaderBytes);
  ByteWriter w(out);
  w.Bytes(kPC2Signature, sizeof kPC2Signature);
  w.U32(1);
  w.U32(static_cast<uint32_t>(data.numPoints));
  w.F32(data.startFrame);
  w.F32(data.sampleRate);
  w.U32(static_cast<uint32_t>(data.numSamples));
  return out;
}

// A bake encodes every frame of every node: the threads each encode a part.
void EncodePC2Points(std::span<const Point3> points, std::vector<uint8_t>& out) {
  // Sized before the threads start, so each one writes its own byte range without reallocation: a
  // part starting at point 1000 begins at byte 12000.
  out.resize(points.size() * kPC2PointBytes);
  ParallelFor(0, static_cast<int>(points.size()), [&](int lo, int hi) {
    ByteWriter w(out, static_cast<size_t>(lo) * kPC2PointBytes);
    for (int k = lo; k < hi; ++k) {
      w.F32(points[k].x);
      w.F32(points[k].y);
      w.F32(points[k].z);
    }
  });
}

std::vector<uint8_t> EncodePC2(const PointCacheData& data) {
  std::vector<uint8_t> out = EncodePC2Header(data), points;
  // Points need their own buffer, since EncodePC2Points resizes its output and writes from byte 0,
  // which would overwrite the header.
  EncodePC2Points(data.points, points);
  out.insert(out.end(), points.begin(), points.end());
  return out;
}

void CheckPC2SampleRate(float sampleRate, const std::string& name) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(sampleRate > 0.0f)) throw AppError(name + ": the animation's sample rate must be positive");
}

void WritePC2File(const std::filesystem::path& path, const PointCacheData& data) {
  // The check below compares the counts with the real length: 100 points x 10 samples but 900
  // stored points give 10832 bytes instead of 12032, and it throws.
  const std::vector<uint8_t> bytes = EncodePC2(data);
  // Nothing is written that the tool would refuse to read back.
  CheckedPC2Header(bytes, bytes.size(), path.string());
  // Needed as well, because the header check accepts a finite rate of zero or below.
  CheckPC2SampleRate(data.sampleRate, path.string());
  WriteFileAtomically(path, bytes);
}
