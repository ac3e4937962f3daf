/*
 * Formats text into a wide string and converts wide strings to and from UTF-8. Formatting retries
 * with a larger buffer until the text fits or a limit is reached. The conversions work one
 * character at a time and put U+FFFD where they find an invalid one, so bad text is replaced
 * rather than refused.
 */
#include "host/wstr.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

void WStr::printf(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    va_list args;
    // vswprintf uses up the argument list, so each attempt starts it anew.
    va_start(args, format);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0) {
      s_.assign(buffer.data(), static_cast<size_t>(n));
      return;
    }
    if (buffer.size() >= 65536) {  // vswprintf gives no length on overflow; stop growing
      buffer.back() = L'\0';
      s_.assign(buffer.data());
      return;
    }
    // Sizes run 1024, 4096, 16384, 65536, and growth ends there.
    buffer.resize(buffer.size() * 4);
  }
}

std::string ToUtf8(const std::wstring& s) {
  std::string out;
  for (wchar_t wc : s) {
    auto c = static_cast<char32_t>(wc);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+20AC comes out as E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromUtf8(const std::string& s) {
  std::wstring out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading bits tell how many continuation bytes follow; -1 marks a byte that cannot start
    // a character.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t c = extra <= 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (cb & 0xC0) == 0x80;
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += L'\uFFFD';
      // Only one byte is skipped, so the next is tried as a new start: a trailing E2 82 gives two
      // U+FFFD.
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}
