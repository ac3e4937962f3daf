#pragma once
// PC2 point-cache files as the tool reads (animations, test checks) and writes (bakes) them.
//
// Layout, little-endian: 12-byte signature "POINTCACHE2" + NUL, int32 version (1), int32
// point count N, float32 start frame, float32 sample rate, int32 sample count S, then S
// samples of N points, each point three float32.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "host/point3.h"
#include "pointcache/pc2_format.h"

inline constexpr char kPC2Signature[12] = {'P', 'O', 'I', 'N', 'T', 'C', 'A', 'C', 'H', 'E', '2', '\0'};

struct PointCacheData {
  int32_t numPoints = 0;
  float startFrame = 0.0f;
  float sampleRate = 1.0f;
  int32_t numSamples = 0;
  std::vector<Point3> points;  // numSamples blocks of numPoints

  const Point3* Sample(int s) const { return points.data() + static_cast<size_t>(s) * static_cast<size_t>(numPoints); }
};

// Decodes a whole file's bytes with the point-cache layer's checks (counts against the
// bytes held before allocating; a non-finite point reads as the origin). Throws AppError,
// prefixed with `name`, for a wrong signature, a short header, a point or sample count of
// 0 or below, a data block shorter than the header announces, or a non-finite start frame
// or sample rate. Bytes after the data block are ignored.
PointCacheData DecodePC2(std::span<const uint8_t> bytes, const std::string& name);
// The same checks on a file's first bytes (at least the header when the file has it) and
// its length, without its samples.
PC2Header CheckedPC2Header(std::span<const uint8_t> head, uint64_t fileBytes, const std::string& name);
PointCacheData ReadPC2File(const std::filesystem::path& path);

// The file's bytes: version 1, the data's counts, start frame and sample rate.
std::vector<uint8_t> EncodePC2(const PointCacheData& data);
// The same in parts, for a file written sample by sample: the 32 header bytes (from the
// data's counts, start frame and rate; its points are not read), and the bytes of points.
std::vector<uint8_t> EncodePC2Header(const PointCacheData& data);
void EncodePC2Points(std::span<const Point3> points, std::vector<uint8_t>& out);
// Writes atomically (temporary file, then rename).
void WritePC2File(const std::filesystem::path& path, const PointCacheData& data);
