#include "app/io/pc2_sample_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <span>

#include "app/io/app_error.h"
#include "app/io/pc2_file.h"
#include "host/parallel.h"

namespace {
// Reads exactly n bytes at offset; false on an error or a short file.
bool ReadAt(int fd, void* out, size_t n, off_t offset) {
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    // pread may return fewer bytes than asked, hence the loop; 0 means the end of the file came
    // before n bytes. It leaves the descriptor's own position alone.
    const ssize_t got = ::pread(fd, p, n, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}
}  // namespace

PC2SampleFile::PC2SampleFile(const std::filesystem::path& path) : name_(path.string()) {
  // No size cap: the file is never read whole.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw AppError("cannot read " + name_ + ": no such file");
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw AppError("cannot read " + name_ + ": " + std::strerror(errno));
  struct stat st {};
  // The length comes from the open handle, so the checks hold for the file we read.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw AppError("cannot read " + name_ + ": not a regular file");
  }
  uint8_t head[kPC2HeaderBytes] = {};
  // A file shorter than the header passes on what it has, and CheckedPC2Header judges it.
  const size_t headBytes = std::min<size_t>(kPC2HeaderBytes, static_cast<size_t>(st.st_size));
  try {
    if (!ReadAt(fd_, head, headBytes, 0)) throw AppError("cannot read " + name_ + ": " + std::strerror(errno));
    header_ = CheckedPC2Header(std::span<const uint8_t>(head, headBytes), static_cast<uint64_t>(st.st_size), name_);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

PC2SampleFile::~PC2SampleFile() { ::close(fd_); }

bool PC2SampleFile::ReadRaw(int s, void* out) const {
  return ReadRawParts(s, out, [](int, int) {});
}

// A sample is read in parts by the threads, each part finished by the thread that read it
// while its bytes are in that thread's cache: a bake reads one sample a frame, and on one
// thread that read would hold up every other one.
template <typename Finish>
bool PC2SampleFile::ReadRawParts(int s, void* out, Finish&& finish) const {
  if (s < 0 || s >= header_.numSamples) return false;
  const size_t n = static_cast<size_t>(header_.numPoints);
  const off_t offset = static_cast<off_t>(kPC2HeaderBytes + static_cast<uint64_t>(s) * n * kPC2PointBytes);
  auto* bytes = static_cast<uint8_t*>(out);
  std::atomic<bool> failed{false};
  ParallelFor(0, header_.numPoints, kReadPartPoints, [&](int lo, int hi) {
    const size_t first = static_cast<size_t>(lo) * kPC2PointBytes;
    if (!ReadAt(fd_, bytes + first, static_cast<size_t>(hi - lo) * kPC2PointBytes, offset + static_cast<off_t>(first)))
      failed.store(true, std::memory_order_relaxed);
    else finish(lo, hi);
  });
  return !failed.load(std::memory_order_relaxed);
}

bool PC2SampleFile::Read(int s, Point3* out) const {
  return ReadRawParts(s, out,
                      [out](int lo, int hi) { FinishRawPC2Points(std::span<Point3>(out + lo, static_cast<size_t>(hi - lo))); });
}

bool PC2SampleFile::ReadBytes(int s, std::vector<uint8_t>& out) const {
  out.resize(static_cast<size_t>(header_.numPoints) * kPC2PointBytes);
  return ReadRaw(s, out.data());
}
