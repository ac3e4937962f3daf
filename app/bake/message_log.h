#pragma once
// Collects the messages of a bake: each distinct line once, in the order first seen, with
// how often it came. Lines are printed together when the bake ends, so a message repeated
// on every frame shows once with its count and never breaks the progress bar.
#include <cstdio>
#include <string>
#include <vector>

class MessageLog {
 public:
  struct Entry {
    std::string line;
    int count = 0;
    bool error = false;
  };

  // `error`: the line reports an error of the modifier (counted by Errors).
  void Add(const std::string& line, bool error = false);
  int Distinct() const { return static_cast<int>(entries_.size()); }
  int Total() const { return total_; }
  int Errors() const { return errors_; }
  int CountOf(const std::string& line) const;
  // "kelvane: LINE" or "kelvane: LINE (N times)", one per distinct line.
  std::vector<std::string> Lines(const std::string& prefix = "kelvane: ") const;
  void Print(std::FILE* out) const;
  // Adds the lines of `other` that this log does not hold, with their counts.
  void AddUnseen(const MessageLog& other);
  // The distinct lines in the order first seen, for merging the logs of bakes split by frames.
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  int total_ = 0;
  int errors_ = 0;
};
