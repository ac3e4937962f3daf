#pragma once
// Collects the messages of a bake: each distinct line once, in the order first seen, with
// how often it came. Lines are printed together when the bake ends, so a message repeated
// on every frame shows once with its count and never breaks the progress bar.
#include <cstdio>
#include <string>
#include <vector>

class MessageLog {
 public:
  void Add(const std::string& line);
  int Distinct() const { return static_cast<int>(entries_.size()); }
  int Total() const { return total_; }
  int CountOf(const std::string& line) const;
  // "kelvane: LINE" or "kelvane: LINE (N times)", one per distinct line.
  std::vector<std::string> Lines(const std::string& prefix = "kelvane: ") const;
  void Print(std::FILE* out) const;

 private:
  struct Entry {
    std::string line;
    int count = 0;
  };
  std::vector<Entry> entries_;
  int total_ = 0;
};
