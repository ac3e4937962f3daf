/*
 * Writes a command's outputs to temporary files and moves them into place together. Open checks
 * the destination's key against the inputs and earlier outputs, creates the temporary and hands
 * out an OutputFile that the set owns. Commit closes the files, then renames them; the set's
 * destructor unlinks whatever still has a temporary name.
 */
#include "app/io/output_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/io/app_error.h"
#include "app/io/temporary_files.h"

namespace fs = std::filesystem;

namespace {
std::string Reason() { return std::strerror(errno); }

// A fresh temporary name beside the destination; mkstemp makes it exclusively.
std::string TemporaryTemplate(const fs::path& path) {
  // The temporary shares the destination's directory, so the final rename stays within one file
  // system; a bare file name uses ".".
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string name = path.filename().string();
  name.insert(0, 1, '.');
  name.append(".tmp.XXXXXX");
  return (dir / name).string();
}

mode_t NewFileMode() {
  // umask can be read only by setting it, hence the second call that restores it. A mask of 022
  // gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
}  // namespace

void CreateOutputFolder(const fs::path& destination) {
  std::error_code ec;
  if (destination.has_parent_path()) fs::create_directories(destination.parent_path(), ec);
}

OutputFile::OutputFile(fs::path destination, std::string temporary, int fd)
    : destination_(std::move(destination)), temporary_(std::move(temporary)), fd_(fd) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

void OutputFile::Fail(const std::string& reason) { throw AppError("cannot write " + destination_.string() + ": " + reason); }

void OutputFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) Fail("already closed");
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop resumes after those accepted; an
  // interrupted call is repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(Reason());
    }
    done += static_cast<size_t>(n);
  }
}

void OutputFile::Write(std::string_view text) {
  Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before closing, so after a failed close the destructor does not close the same
  // descriptor number again.
  fd_ = -1;
  if (::close(fd) != 0) Fail(Reason());
}

OutputSet::OutputSet(std::vector<fs::path> inputs) {
  for (const fs::path& p : inputs) inputs_.insert(Key(p));
}

OutputSet::~OutputSet() {
  for (const auto& file : files_) {
    if (file->temporary_.empty()) continue;
    if (file->fd_ >= 0) ::close(file->fd_);
    file->fd_ = -1;
    ::unlink(file->temporary_.c_str());
    // Forgotten after the unlink, so a signal between the two still finds the path registered.
    ForgetTemporaryFile(file->temporary_);
  }
}

// Paths that name the same file give the same key: absolute, with symbolic links and "."
// and ".." of the existing part resolved.
std::string OutputSet::Key(const fs::path& p) const {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(p, ec), ec);
  // When the path cannot be resolved, the key is purely lexical and symbolic links stay in it.
  return ec ? fs::absolute(p).lexically_normal().string() : canonical.string();
}

void OutputSet::Claim(const fs::path& destination) {
  const std::string key = Key(destination);
  if (inputs_.count(key)) throw AppError("cannot write " + destination.string() + ": it is an input of this command");
  if (!claimed_.insert(key).second) throw AppError("cannot write " + destination.string() + ": it is named twice as an output");
}

OutputFile& OutputSet::Open(const fs::path& destination) {
  const std::string key = Key(destination);
  if (!claimed_.count(key)) Claim(destination);
  // A destination claimed in advance passes the test above; this second set is what refuses
  // opening it twice.
  if (!opened_.insert(key).second) throw AppError("cannot write " + destination.string() + ": it is named twice as an output");
  std::string temporary = TemporaryTemplate(destination);
  const int fd = CreateTemporaryFile(temporary);
  if (fd < 0) throw AppError("cannot write " + destination.string() + ": " + Reason());
  ::fchmod(fd, NewFileMode());  // the permissions an ordinary new file gets, not mkstemp's 0600
  files_.push_back(std::unique_ptr<OutputFile>(new OutputFile(destination, temporary, fd)));
  // The reference survives later Opens, because the vector moves the pointers and not the files.
  return *files_.back();
}

void OutputSet::Write(const fs::path& destination, std::span<const uint8_t> bytes) {
  OutputFile& file = Open(destination);
  file.Write(bytes);
  file.Close();
}

void OutputSet::Write(const fs::path& destination, std::string_view text) {
  OutputFile& file = Open(destination);
  file.Write(text);
  file.Close();
}

std::vector<fs::path> OutputSet::Commit() {
  // Closing everything first lets a late write error surface before any destination is replaced.
  for (const auto& file : files_) file->Close();
  std::vector<fs::path> written;
  for (const auto& file : files_) {
    if (std::rename(file->temporary_.c_str(), file->destination_.c_str()) != 0) file->Fail(Reason());
    ForgetTemporaryFile(file->temporary_);
    // An empty name marks the file as committed, so if a later rename throws, the destructor
    // removes just the remaining temporaries.
    file->temporary_.clear();
    written.push_back(file->destination_);
  }
  files_.clear();
  return written;
}
