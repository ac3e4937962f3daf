/*
 * Reads point caches for a target in two ways. PreloadPC2 loads the whole sample block for
 * SamplePC2Preloaded; ReadPC2Header and OpenPC2 prepare SamplePC2File, which fetches single points
 * from disk until ClosePC2. Both samplers rely on the counts that CommitHeader stored in the
 * target and use LocatePC2Sample to turn a position into a sample and a fraction. The file path
 * blends linearly, while the preloaded path offers several interpolation types.
 */
#include "pointcache/point_cache_reader.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "host/wstr.h"
#include "interpolation/key_interpolation.h"
#include "pointcache/pc2_format.h"
#include "pointcache/pc2_sample_position.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::FILE* OpenForReading(const WStr& name) { return std::fopen(ToUtf8(name.str()).c_str(), "rb"); }

// A file that cannot be opened leaves the target without preloaded samples.
FileHandle OpenOrReleaseSamples(vLocalMeshData& target) {
  FileHandle file(OpenForReading(target.pc2FileName));
  if (!file) ReleasePC2Samples(target);
  return file;
}

bool SeekTo(std::FILE* file, uint64_t offset) {
  // The offset is passed to fseek as a long, so one too large for it is refused before the cast
  // could change it.
  return offset <= static_cast<uint64_t>(LONG_MAX) && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

// False for streams without a length (pipes, devices).
bool FileLength(std::FILE* file, uint64_t& length) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(file);
  if (end < 0) return false;
  length = static_cast<uint64_t>(end);
  return true;
}

// The header of a usable cache; the file is left positioned at the sample block.
bool ReadUsableHeader(std::FILE* file, PC2Header& header) {
  uint64_t length = 0;
  uint8_t bytes[kPC2HeaderBytes];
  // Measuring the length leaves the file at its end, hence the seek back before the header is
  // read.
  if (!FileLength(file, length) || !SeekTo(file, 0)) return false;
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
  PC2Header read;
  if (!DecodePC2Header(bytes, read) || CheckPC2Layout(read, length) != PC2LayoutError::kNone) return false;
  header = read;
  return true;
}

void CommitHeader(vLocalMeshData& target, const PC2Header& header) {
  target.pc2NumPoints = header.numPoints;
  target.pc2StartFrame = header.startFrame;
  target.pc2SampleRate = header.sampleRate;
  target.pc2NumSamples = header.numSamples;
}

// Vertex v of sample k, read from the file; (0, 0, 0) when the read fails.
Point3 ReadFilePoint(std::FILE* file, int32_t sample, int32_t numPoints, int32_t vertex) {
  // Sample 2 of a 100-point cache, vertex 5, has index 205 and starts at byte 32 + 205 * 12 =
  // 2492.
  const uint64_t index = static_cast<uint64_t>(sample) * static_cast<uint64_t>(numPoints) + static_cast<uint64_t>(vertex);
  // Bounds the index so that the offset computed below cannot pass LONG_MAX.
  if (index > (static_cast<uint64_t>(LONG_MAX) - kPC2HeaderBytes) / kPC2PointBytes) return {};
  uint8_t bytes[kPC2PointBytes];
  if (!SeekTo(file, kPC2HeaderBytes + index * kPC2PointBytes)) return {};
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return {};
  return DecodePC2Point(bytes);
}

// P(k): one vertex's positions across the preloaded samples.
struct SampleTrack {
  const Point3* samples;
  int32_t numPoints;
  int32_t vertex;
  Point3 operator()(int32_t k) const {
    return samples[static_cast<std::size_t>(k) * static_cast<std::size_t>(numPoints) + static_cast<std::size_t>(vertex)];
  }
};

Point3 Linear(const SampleTrack& p, const PC2SamplePosition& at) {
  // The next sample is read only when it exists and has weight; at the last sample it would lie
  // past the buffer.
  if (at.fraction > 0.0f && at.lower < at.last) return LerpPoint3(p(at.lower), p(at.lower + 1), at.fraction);
  return p(at.lower);
}

// Hermite and Bezier on the window of samples around the section F -> F + 1.
Point3 WindowedSpline(const SampleTrack& p, const PC2SamplePosition& at, int type) {
  const int32_t f = at.lower;
  if (f == at.last) return p(f);
  if (at.last < 2) return Linear(p, at);  // the end windows need three samples
  Point3 keys[4];
  int mode = kMiddleSectionMode;
  // The window shifts inwards at both ends. With five samples (last = 4), section 0 uses samples 0
  // to 2, section 1 uses 0 to 3, section 2 uses 1 to 4, and section 3 uses 2 to 4. The mode tells
  // the spline which window it got, as the end windows leave keys[3] unset.
  if (f == 0) {
    mode = kFirstSectionMode;
    keys[0] = p(0), keys[1] = p(1), keys[2] = p(2);
  } else if (f == at.last - 1) {
    mode = kLastSectionMode;
    keys[0] = p(f - 1), keys[1] = p(f), keys[2] = p(f + 1);
  } else {
    keys[0] = p(f - 1), keys[1] = p(f), keys[2] = p(f + 1), keys[3] = p(f + 2);
  }
  if (type == kPC2Hermite) return HermitePoint3(keys, mode, at.fraction, 0.0f, 0.0f);
  return BezierPoint3(keys, mode, at.fraction);
}

Point3 Cubic(const SampleTrack& p, const PC2SamplePosition& at) {
  const int32_t f = at.lower;
  if (f == at.last) return p(f);  // u is 0 here; also covers a one-sample cache
  // The first section has no sample before it, so one is made from the first two.
  const Point3 earlier = f == 0 ? ReflectPoint3(p(0), p(1)) : p(f - 1);
  return CubicPoint3(earlier, p(f), p(f + 1), at.fraction);
}

Point3 Interpolate(const SampleTrack& p, const PC2SamplePosition& at, int type) {
  switch (type) {
    case kPC2Linear: return Linear(p, at);
    case kPC2Hermite:
    case kPC2Bezier: return WindowedSpline(p, at, type);
    case kPC2Cubic: return Cubic(p, at);
    // An unknown type holds the lower sample without blending.
    default: return p(at.lower);
  }
}

}  // namespace

int ReadPC2Header(vLocalMeshData& target) {
  const FileHandle file = OpenOrReleaseSamples(target);
  if (!file) return -1;
  PC2Header header;
  // A file that opens but is not a usable cache commits zero counts and returns 0, not -1. The
  // samplers then reject every vertex. When the file cannot be opened, the old header fields stay.
  if (!ReadUsableHeader(file.get(), header)) header = PC2Header();
  CommitHeader(target, header);
  return target.pc2NumPoints;
}

int PreloadPC2(vLocalMeshData& target) {
  const FileHandle file = OpenOrReleaseSamples(target);
  if (!file) return -1;
  PC2Header header;
  // From here on a failure leaves the target's header fields and earlier samples as they were,
  // because both are replaced only after the whole block has been read.
  if (!ReadUsableHeader(file.get(), header)) return -1;
  // Preloading commits a rate of 1 in place of the file's own, which ReadPC2Header keeps.
  header.sampleRate = 1.0f;
  PC2SampleBuffer samples;
  try {
    samples = std::make_shared<std::vector<Point3>>(PC2PointCount(header));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // Continues at byte 32, where ReadUsableHeader left the file. A short read counts as failure.
  if (std::fread(samples->data(), kPC2PointBytes, samples->size(), file.get()) != samples->size()) return -1;
  FinishRawPC2Points(*samples);
  CommitHeader(target, header);
  target.pc2Samples = std::move(samples);
  return 1;
}

int OpenPC2(vLocalMeshData& target) {
  // An open file is kept, so a changed pc2FileName takes effect only after ClosePC2. The target
  // owns the handle until then.
  if (!target.pc2File) target.pc2File = OpenForReading(target.pc2FileName);
  return target.pc2File ? 1 : -1;
}

void ClosePC2(vLocalMeshData& target) {
  if (target.pc2File) std::fclose(target.pc2File);
  // Cleared so that a second close does nothing and OpenPC2 can open again.
  target.pc2File = nullptr;
}

Point3 SamplePC2File(vLocalMeshData& target, float position, int vertex) {
  const int32_t n = target.pc2NumPoints;
  if (!target.pc2File || vertex < 0 || vertex >= n || target.pc2NumSamples < 1) return {};
  const PC2SamplePosition at = LocatePC2Sample(position, target.pc2NumSamples);
  const Point3 a = ReadFilePoint(target.pc2File, at.lower, n, vertex);
  // On an exact sample the second disk read is skipped, as is a read past the last sample.
  if (!(at.fraction > 0.0f && at.lower < at.last)) return a;
  const Point3 b = ReadFilePoint(target.pc2File, at.lower + 1, n, vertex);
  const Point3 r = LerpPoint3(a, b, at.fraction);
  // Blending very large coordinates can overflow; the lower sample is finite by DecodePC2Point, so
  // it is the fallback.
  return IsFinite(r) ? r : a;
}

Point3 SamplePC2Preloaded(const vLocalMeshData& target, float position, int vertex, int interpolationType) {
  const std::vector<Point3>* samples = target.pc2Samples.get();
  const int32_t n = target.pc2NumPoints;
  const int32_t s = target.pc2NumSamples;
  if (!samples || vertex < 0 || vertex >= n || s < 1) return {};
  // ReadPC2Header can change the counts while older samples stay loaded, so they are checked
  // against the buffer. A buffer of 1000 points serves 100 points by 10 samples, but 11 samples
  // would need 1100 and give the origin.
  if (static_cast<uint64_t>(n) * static_cast<uint64_t>(s) > samples->size()) return {};
  const SampleTrack track{samples->data(), n, vertex};
  const PC2SamplePosition at = LocatePC2Sample(position, s);
  const Point3 r = Interpolate(track, at, interpolationType);
  // Interpolation can overflow even between finite samples, so the stored lower sample takes over.
  return IsFinite(r) ? r : track(at.lower);
}

// Drops only the target's share; another holder of the buffer keeps it alive.
void ReleasePC2Samples(vLocalMeshData& target) { target.pc2Samples.reset(); }
