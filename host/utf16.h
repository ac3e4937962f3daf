#pragma once
// UTF-16LE encoding of the host's wide strings, as the scene streams store them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Appends s as UTF-16LE code units followed by one NUL unit. Code points above U+FFFF
// become surrogate pairs; a character that is no Unicode scalar value (a lone surrogate,
// above U+10FFFF) is written as U+FFFD so the stream always decodes.
void AppendUtf16LE(const std::wstring& s, std::vector<uint8_t>& out);

// Decodes size bytes of UTF-16LE holding exactly one string and its terminating NUL unit.
// Returns nothing for an odd byte count, a missing terminator, a NUL before the end, or an
// unpaired surrogate.
std::optional<std::wstring> DecodeUtf16LE(const uint8_t* bytes, size_t size);
