/*
 * Converts between PC2 bytes and PointCacheData, with file access left to the whole-file reader
 * and the atomic writer. Decoding checks size, signature, counts and data length in that order, so
 * that no field is read and no memory allocated on unchecked numbers. Encoding sizes its buffer
 * first and fills it from front to back.
 */
#include "app/pc2_file.h"

#include <cmath>
#include <cstring>

#include "app/app_error.h"
#include "app/atomic_file.h"
#include "app/binary_file.h"

namespace {
// Built from single bytes, so neither the host's byte order nor the pointer's alignment matters.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }
float ReadF32(const uint8_t* p) {
  const uint32_t u = ReadU32(p);
  float f;
  // Copies the bit pattern; a cast would convert the integer's value instead.
  std::memcpy(&f, &u, sizeof f);
  return f;
}
// Writes little-endian values into a buffer sized up front.
class ByteWriter {
 public:
  // The buffer must already have its full size, since writes advance pos_ without a bound check.
  // The writer keeps a reference, so the buffer must outlive it.
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[pos_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void F32(float f) {
    uint32_t u;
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

PointCacheData DecodePC2(std::span<const uint8_t> bytes, const std::string& name) {
  // This comes first because the fields below are read at fixed offsets up to byte 31.
  if (bytes.size() < kPC2HeaderBytes)
    throw AppError(name + ": not a PC2 file (" + std::to_string(bytes.size()) + " bytes, the header needs 32)");
  if (std::memcmp(bytes.data(), kPC2Signature, sizeof kPC2Signature) != 0)
    throw AppError(name + ": not a PC2 file (no POINTCACHE2 signature)");
  PointCacheData data;
  // The counts start at byte 16, after the 12-byte signature and the 4-byte version.
  data.numPoints = ReadI32(bytes.data() + 16);
  data.startFrame = ReadF32(bytes.data() + 20);
  data.sampleRate = ReadF32(bytes.data() + 24);
  data.numSamples = ReadI32(bytes.data() + 28);
  // Negative counts must go before the casts to uint64_t, which would make them huge. Zero passes.
  if (data.numPoints < 0 || data.numSamples < 0)
    throw AppError(name + ": negative point or sample count in the PC2 header");
  if (!std::isfinite(data.startFrame) || !std::isfinite(data.sampleRate))
    throw AppError(name + ": non-finite start frame or sample rate in the PC2 header");
  // Compare counts with the bytes held before allocating; division avoids overflow.
  const uint64_t available = (bytes.size() - kPC2HeaderBytes) / 12;
  const uint64_t n = static_cast<uint64_t>(data.numPoints), s = static_cast<uint64_t>(data.numSamples);
  // For 100 points and 3 samples, a file with room for 299 points gives 299 / 100 = 2, less than
  // 3, and is refused. The n != 0 test guards the division.
  if (n != 0 && s > available / n)
    throw AppError(name + ": truncated PC2 file: the header announces " + std::to_string(n) + " points x " +
                   std::to_string(s) + " samples but the file holds " + std::to_string(bytes.size()) + " bytes");
  const size_t count = static_cast<size_t>(n * s);
  std::vector<Point3> points(count);
  const uint8_t* p = bytes.data() + kPC2HeaderBytes;
  for (size_t i = 0; i < count; ++i, p += 12) {
    points[i] = {ReadF32(p), ReadF32(p + 4), ReadF32(p + 8)};
    if (!IsFinite(points[i]))
      throw AppError(name + ": non-finite position in sample " + std::to_string(i / n) + ", point " +
                     std::to_string(i % n));
  }
  data.points = std::move(points);
  return data;
}

PointCacheData ReadPC2File(const std::filesystem::path& path) {
  return DecodePC2(ReadWholeFile(path), path.string());
}

std::vector<uint8_t> EncodePC2(const PointCacheData& data) {
  std::vector<uint8_t> out(kPC2HeaderBytes + data.points.size() * 12);
  ByteWriter w(out);
  w.Bytes(kPC2Signature, sizeof kPC2Signature);
  w.U32(1);
  w.U32(static_cast<uint32_t>(data.numPoints));
  w.F32(data.startFrame);
  w.F32(data.sampleRate);
  w.U32(static_cast<uint32_t>(data.numSamples));
  for (const Point3& q : data.points) {
    w.F32(q.x);
    w.F32(q.y);
    w.F32(q.z);
  }
  return out;
}

void WritePC2File(const std::filesystem::path& path, const PointCacheData& data) {
  WriteFileAtomically(path, EncodePC2(data));
}
