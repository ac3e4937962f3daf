/*
 * Converts between the host's wide strings and little-endian UTF-16 bytes, whether wchar_t holds
 * 16-bit units or whole code points. Encoding is lenient and replaces what is no valid character,
 * while decoding is strict and refuses the whole input at the first fault. Both directions pass
 * through full code points, joining surrogate pairs as they are read and splitting them again
 * where 16-bit units are needed.
 */
#include "host/utf16.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendUnit(uint16_t unit, std::vector<uint8_t>& out) {
  out.push_back(static_cast<uint8_t>(unit & 0xFF));
  out.push_back(static_cast<uint8_t>(unit >> 8));
}

void AppendCodePoint(char32_t cp, std::vector<uint8_t>& out) {
  if (cp > 0x10FFFF || IsHighSurrogate(cp) || IsLowSurrogate(cp)) cp = kReplacement;
  if (cp < 0x10000) {
    AppendUnit(static_cast<uint16_t>(cp), out);
    return;
  }
  // U+1F600 leaves 0xF600 here: the top ten bits, 0x3D, give 0xD83D and the low ten, 0x200, give
  // 0xDE00.
  cp -= 0x10000;
  AppendUnit(static_cast<uint16_t>(0xD800 + (cp >> 10)), out);
  AppendUnit(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)), out);
}

// Needs no range check: the decoder has already refused lone surrogates, and a joined pair cannot
// exceed U+10FFFF.
void AppendWideChar(char32_t cp, std::wstring& s) {
  if constexpr (sizeof(wchar_t) >= 4) {
    s.push_back(static_cast<wchar_t>(cp));
  } else {
    if (cp < 0x10000) {
      s.push_back(static_cast<wchar_t>(cp));
    } else {
      cp -= 0x10000;
      s.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      s.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
}
}  // namespace

void AppendUtf16LE(const std::wstring& s, std::vector<uint8_t>& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<uint32_t>(s[i]);
    if (c == 0) break;  // a C string ends at its first NUL
    if constexpr (sizeof(wchar_t) < 4) {
      // Wide strings are UTF-16 already: keep valid pairs together.
      if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(static_cast<uint32_t>(s[i + 1]))) {
        const auto low = static_cast<uint32_t>(s[++i]);
        AppendCodePoint(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), out);
        continue;
      }
    }
    AppendCodePoint(static_cast<char32_t>(c), out);
  }
  AppendUnit(0, out);
}

std::optional<std::wstring> DecodeUtf16LE(const uint8_t* bytes, size_t size) {
  if (size < 2 || size % 2 != 0) return std::nullopt;
  const size_t units = size / 2;
  auto unitAt = [bytes](size_t i) {
    return static_cast<uint32_t>(bytes[2 * i]) | (static_cast<uint32_t>(bytes[2 * i + 1]) << 8);
  };
  if (unitAt(units - 1) != 0) return std::nullopt;
  std::wstring s;
  s.reserve(units - 1);
  // The last unit is the terminator checked above, so the loop stops short of it and a zero met
  // inside is an error.
  for (size_t i = 0; i + 1 < units; ++i) {
    const uint32_t u = unitAt(i);
    if (u == 0 || IsLowSurrogate(u)) return std::nullopt;
    if (!IsHighSurrogate(u)) {
      AppendWideChar(static_cast<char32_t>(u), s);
      continue;
    }
    if (i + 2 >= units) return std::nullopt;  // the pair would run into the terminator
    const uint32_t low = unitAt(++i);
    if (!IsLowSurrogate(low)) return std::nullopt;
    AppendWideChar(static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)), s);
  }
  return s;
}
