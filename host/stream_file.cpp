/*
 * Moves scene streams between memory and files with C stdio. A save goes to a sibling file that
 * takes the target's name only after a successful close; a load measures the file, then reads it
 * whole. Failed file calls become an error result or an empty optional.
 */
#include "host/stream_file.h"

#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

IOResult WriteStreamFile(const ISave& stream, const std::filesystem::path& path) {
  if (!stream.Complete()) return IO_ERROR;
  std::filesystem::path temp = path;
  temp += ".partial";
  const std::vector<uint8_t>& bytes = stream.Bytes();
  {
    File f(std::fopen(temp.c_str(), "wb"));
    if (!f) return IO_ERROR;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    // release() gives up ownership so the deleter cannot close the handle twice. The close result
    // counts because buffered bytes may be written out only now.
    const bool closed = std::fclose(f.release()) == 0;
    if (!written || !closed) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return IO_ERROR;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return IO_ERROR;
  }
  return IO_OK;
}

std::optional<ILoad> ReadStreamFile(const std::filesystem::path& path, size_t maxBytes) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return std::nullopt;
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(f.get());
  // ftell returns -1 on failure, so the sign is tested before the cast to unsigned.
  if (size < 0 || static_cast<unsigned long>(size) > maxBytes) return std::nullopt;
  if (std::fseek(f.get(), 0, SEEK_SET) != 0) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return std::nullopt;
  // A file that grew after its size was taken is read only up to that size; refuse it.
  if (std::fgetc(f.get()) != EOF) return std::nullopt;
  return ILoad(std::move(bytes));
}
