/*
 * Merges repeated messages by a linear search for equal text in a vector, which keeps the order
 * first seen. The totals count occurrences, not entries, so they can exceed the number of lines
 * printed.
 */
#include "app/bake/message_log.h"

#include <algorithm>

void MessageLog::Add(const std::string& line, bool error) {
  ++total_;
  if (error) ++errors_;
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.line == line; });
  // A repeat leaves the entry's error flag as its first occurrence set it, while errors_ follows
  // the flag of each call.
  if (it == entries_.end()) entries_.push_back({line, 1, error});
  else ++it->count;
}

void MessageLog::AddUnseen(const MessageLog& other) {
  for (const Entry& e : other.entries_) {
    // A line held by both logs is skipped, not summed: 3 times here and 5 times in the other stays
    // 3.
    if (CountOf(e.line) > 0) continue;
    entries_.push_back(e);
    total_ += e.count;
    if (e.error) errors_ += e.count;
  }
}

int MessageLog::CountOf(const std::string& line) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.line == line; });
  return it == entries_.end() ? 0 : it->count;
}

std::vector<std::string> MessageLog::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    out.push_back(prefix + e.line + (e.count > 1 ? " (" + std::to_string(e.count) + " times)" : ""));
  return out;
}

void MessageLog::Print(std::FILE* out) const {
  for (const std::string& line : Lines()) std::fprintf(out, "%s\n", line.c_str());
}
