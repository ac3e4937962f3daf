#pragma once
// The script listener. Its output stream keeps every formatted print as one entry, in
// order, and hands each to an optional sink (a terminal, a log).
#include <functional>
#include <string>
#include <vector>

class ListenerStream {
 public:
  // printf conventions with a wide format string; %s takes a wide string.
  void printf(const wchar_t* format, ...);
  const std::vector<std::wstring>& Entries() const { return entries_; }
  // Everything printed, joined.
  std::wstring Text() const;
  void Clear() { entries_.clear(); }
  void SetSink(std::function<void(const std::wstring&)> sink) { sink_ = std::move(sink); }

 private:
  std::vector<std::wstring> entries_;
  std::function<void(const std::wstring&)> sink_;
};

struct Listener {
  ListenerStream* edit_stream;
};

// The host's listener, one per process.
extern Listener* the_listener;
