/*
 * Checks an input file or loads it whole, reporting failures as an AppError that names the path.
 * Both public functions first reject missing and non-regular paths; one then asks the filesystem
 * for the size, while the other opens the file and measures it there.
 */
#include "app/io/binary_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "app/io/app_error.h"

namespace fs = std::filesystem;

namespace {
void CheckRegularFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) throw AppError("cannot read " + path.string() + ": no such file");
  if (!fs::is_regular_file(path, ec)) throw AppError("cannot read " + path.string() + ": not a regular file");
}
}  // namespace

void CheckReadableFile(const fs::path& path, size_t maxBytes) {
  CheckRegularFile(path);
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) throw AppError("cannot read " + path.string() + ": " + ec.message());
  if (size > maxBytes) throw AppError("cannot read " + path.string() + ": file too large");
}

std::vector<uint8_t> ReadWholeFile(const fs::path& path, size_t maxBytes) {
  CheckRegularFile(path);
  // The unique_ptr closes the handle on the normal return and on the throws below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) throw AppError("cannot read " + path.string() + ": " + std::strerror(errno));
  // The size comes from the open handle, so a file that changes in between cannot make
  // us read past what we allocated.
  if (std::fseek(f.get(), 0, SEEK_END) != 0) throw AppError("cannot read " + path.string() + ": not seekable");
  const long end = std::ftell(f.get());
  // ftell reports failure as -1, which the unsigned cast below would turn into a huge size.
  if (end < 0) throw AppError("cannot read " + path.string() + ": not seekable");
  if (static_cast<unsigned long>(end) > maxBytes) throw AppError("cannot read " + path.string() + ": file too large");
  std::rewind(f.get());
  std::vector<uint8_t> bytes(static_cast<size_t>(end));
  // An empty file skips the read. If the file shrank after it was measured, the short count throws
  // instead of returning a partly filled buffer.
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    throw AppError("cannot read " + path.string() + ": read failed");
  return bytes;
}
