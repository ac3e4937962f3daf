#pragma once
// The host's wide string.
#include <string>

class WStr {
 public:
  WStr() = default;
  WStr(const wchar_t* s) : s_(s ? s : L"") {}
  WStr(std::wstring s) : s_(std::move(s)) {}

  const wchar_t* data() const { return s_.c_str(); }
  int Length() const { return static_cast<int>(s_.size()); }
  bool isNull() const { return s_.empty(); }
  // printf into the string; the result is cut at 64 Ki characters.
  void printf(const wchar_t* format, ...);
  const std::wstring& str() const { return s_; }
  bool operator==(const WStr& b) const { return s_ == b.s_; }
  bool operator==(const wchar_t* b) const { return s_ == (b ? b : L""); }
  WStr& operator=(const wchar_t* s) {
    s_ = s ? s : L"";
    return *this;
  }

 private:
  std::wstring s_;
};

// Conversions at the edges of the system (file names, terminal output). Invalid input
// code points are replaced by U+FFFD.
std::string ToUtf8(const std::wstring& s);
std::wstring FromUtf8(const std::string& s);
