/*
 * Replaces a file's contents in one step: the bytes go to a temporary in the destination's own
 * folder, which is then renamed over the destination. A failed write, close or rename removes the
 * temporary and throws AppError, so the destination keeps what it held before. The text overload
 * passes its bytes through the same path.
 */
#include "app/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_error.h"

namespace fs = std::filesystem;

namespace {
std::string Reason() { return std::strerror(errno); }

// A fresh temporary name beside the destination; mkstemp makes it exclusively.
std::string TemporaryTemplate(const fs::path& path) {
  // A bare "out.pc2" has no parent, so "." stands in and the template becomes
  // "./.out.pc2.tmp.XXXXXX". Staying in the destination's folder matters because rename cannot
  // cross filesystems.
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string name = path.filename().string();
  name.insert(0, 1, '.');
  name.append(".tmp.XXXXXX");
  return (dir / name).string();
}
}  // namespace

void WriteFileAtomically(const fs::path& path, std::span<const uint8_t> bytes) {
  std::string tmp = TemporaryTemplate(path);
  const int fd = mkstemp(tmp.data());
  if (fd < 0) throw AppError("cannot write " + path.string() + ": " + Reason());
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // write may take fewer bytes than asked, so the loop goes on from the new offset.
    done += static_cast<size_t>(n);
  }
  std::string reason = ok ? "" : Reason();
  // close can report a delayed write error, so it counts as a failure too. An earlier write error
  // keeps its own reason, saved above before this call could change errno.
  if (::close(fd) != 0 && ok) {
    ok = false;
    reason = Reason();
  }
  if (ok) {
    // Keep the permissions an ordinary new file gets, not mkstemp's 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(tmp.c_str(), 0666 & ~mask);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
      ok = false;
      reason = Reason();
    }
  }
  if (!ok) {
    std::remove(tmp.c_str());
    throw AppError("cannot write " + path.string() + ": " + reason);
  }
}

void WriteFileAtomically(const fs::path& path, std::string_view text) {
  WriteFileAtomically(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
