/*
 * Encodes bytes as base64 onto the end of a string: full groups of three first, then one padded
 * group for what is left.
 */
#include "app/io/base64.h"

void AppendBase64(std::span<const uint8_t> bytes, std::string& out) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t whole = bytes.size() / 3 * 3;
  const size_t start = out.size();
  // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8. The write
  // pointer is taken afterwards because resizing may move the buffer.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* o = out.data() + start;
  for (size_t i = 0; i < whole; i += 3) {
    const uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
  }
  const size_t left = bytes.size() - whole;
  if (left == 0) return;
  const uint32_t v = (uint32_t{bytes[whole]} << 16) | (left == 2 ? uint32_t{bytes[whole + 1]} << 8 : 0u);
  *o++ = kAlphabet[v >> 18];
  *o++ = kAlphabet[(v >> 12) & 63];
  *o++ = left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  *o++ = '=';
}
