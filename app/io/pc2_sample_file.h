#pragma once
// A PC2 file read one sample at a time: the header is checked against the file's length
// when it is opened, and each sample is read when it is asked for, so memory does not grow
// with the number of samples. The file stays open until the reader is destroyed.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/point3.h"
#include "pointcache/pc2_format.h"

class PC2SampleFile {
 public:
  // Throws AppError as ReadPC2File does for a missing, unreadable or malformed file.
  explicit PC2SampleFile(const std::filesystem::path& path);
  PC2SampleFile(const PC2SampleFile&) = delete;
  PC2SampleFile& operator=(const PC2SampleFile&) = delete;
  ~PC2SampleFile();

  const PC2Header& Header() const { return header_; }
  const std::string& Name() const { return name_; }
  // Sample s (0 <= s < numSamples) into out, numPoints points; a non-finite point reads as
  // the origin. False when the bytes could not be read (the file shrank or failed).
  bool Read(int s, Point3* out) const;
  // A sample is read by the threads in parts of at least this many points.
  static constexpr int kReadPartPoints = 16384;
  // Sample s as the file holds it, numPoints x 12 bytes, into out (resized to fit).
  bool ReadBytes(int s, std::vector<uint8_t>& out) const;

 private:
  bool ReadRaw(int s, void* out) const;  // sample s's bytes, unconverted
  // Sample s's bytes read in parts, finish(lo, hi) called on the points [lo, hi) of each
  // part once it is read.
  template <typename Finish>
  bool ReadRawParts(int s, void* out, Finish&& finish) const;

  std::string name_;
  int fd_ = -1;
  PC2Header header_;
};
