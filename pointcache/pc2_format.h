#pragma once
// The point-cache file layout, decoded from bytes in memory. The file reader and the fuzz
// harness share these functions, so every size check runs on the same code.
//
// Layout (little-endian): 12 bytes signature, int32 version, int32 point count N, float32
// start frame, float32 sample rate, int32 sample count S, then S samples of N points of
// three float32 each. Sample k, vertex v lies at byte 32 + (k·N + v)·12.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/point3.h"

inline constexpr std::size_t kPC2HeaderBytes = 32;
inline constexpr std::size_t kPC2PointBytes = 12;

struct PC2Header {
  int32_t numPoints = 0;
  float startFrame = 0.0f;
  float sampleRate = 0.0f;
  int32_t numSamples = 0;
};

enum class PC2LayoutError {
  kNone,
  kShortHeader,  // fewer than 32 bytes
  kBadCount,     // a point or sample count of 0 or below
  kTruncated,    // N × S points do not fit in the bytes after the header
};

// Decodes the four header fields from offsets 16..31. The signature and version are not
// checked: nothing decided here trusts them. False when fewer than 32 bytes are given.
bool DecodePC2Header(std::span<const uint8_t> bytes, PC2Header& header);

// Whether a file of fileBytes bytes holding this header is a usable cache: both counts
// positive and the whole sample block present. Bytes after the block are allowed. The
// product N × S × 12 is never formed, so huge counts cannot overflow.
PC2LayoutError CheckPC2Layout(const PC2Header& header, uint64_t fileBytes);

// N × S. Precondition: CheckPC2Layout accepted the header for some real length, so the
// product is bounded by that length.
std::size_t PC2PointCount(const PC2Header& header);

// One point from 12 little-endian bytes. A point with a NaN or infinite coordinate
// becomes (0, 0, 0): a cache never hands a non-finite position on.
Point3 DecodePC2Point(const uint8_t* bytes);

// Turns points whose bytes were copied raw from a file into host points, in place (byte
// order, and non-finite points to (0, 0, 0) as DecodePC2Point).
void FinishRawPC2Points(std::span<Point3> points);

struct PC2Contents {
  PC2Header header;
  std::vector<Point3> samples;  // N × S points, sample after sample
};

// The whole cache from the bytes of a file. On an error `contents` is left untouched.
// May throw std::bad_alloc; the allocation is bounded by bytes.size().
PC2LayoutError ParsePC2(std::span<const uint8_t> bytes, PC2Contents& contents);
