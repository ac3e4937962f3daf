#pragma once
// The outputs of one command, all or nothing. Each output is written to a hidden temporary
// beside its destination (".NAME.tmp.XXXXXX"); Commit renames them all into place once
// every one was written. A set destroyed without Commit, and a process ended by SIGINT or
// SIGTERM, removes the temporaries, so the destinations keep what they held before.
//
// Destinations are claimed first: a claim naming an input of the command or another output
// of the same set is refused before anything is written.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class OutputSet;

// Makes the folder a destination lies in, as every command does for its outputs. A folder
// that cannot be made is not an error here: opening the output then reports it.
void CreateOutputFolder(const std::filesystem::path& destination);

// One output being written: an open temporary file. Writes throw AppError naming the
// destination; Close flushes and closes it (the set closes what is left open).
class OutputFile {
 public:
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(std::span<const uint8_t> bytes);
  void Write(std::string_view text);
  void Close();
  const std::filesystem::path& Destination() const { return destination_; }

 private:
  friend class OutputSet;
  OutputFile(std::filesystem::path destination, std::string temporary, int fd);
  [[noreturn]] void Fail(const std::string& reason);

  std::filesystem::path destination_;
  std::string temporary_;
  int fd_ = -1;
};

class OutputSet {
 public:
  // `inputs` are the files the command reads; no output may replace one of them.
  explicit OutputSet(std::vector<std::filesystem::path> inputs = {});
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;
  ~OutputSet();  // removes every temporary not yet committed

  // Reserves a destination. Throws AppError when it names an input ("... is also an input
  // of this command") or an output already claimed ("... is named twice as an output").
  void Claim(const std::filesystem::path& destination);
  // Claims the destination if needed, creates its folder and its temporary. The file stays
  // valid until Commit or the set's end.
  OutputFile& Open(const std::filesystem::path& destination);
  // Open, write all bytes, close.
  void Write(const std::filesystem::path& destination, std::span<const uint8_t> bytes);
  void Write(const std::filesystem::path& destination, std::string_view text);

  // Renames every opened output over its destination, in the order opened, and returns
  // the destinations. Throws AppError when a file could not be closed or renamed; the
  // temporaries not yet renamed are removed.
  std::vector<std::filesystem::path> Commit();

 private:
  std::string Key(const std::filesystem::path& p) const;

  std::set<std::string> inputs_, claimed_, opened_;  // keys of the paths
  std::vector<std::unique_ptr<OutputFile>> files_;
};
