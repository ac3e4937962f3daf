#pragma once
// On-disk framing of the chunked scene streams (ISave writes it, ILoad reads it).
//
// A stream is a sequence of chunks; a chunk's payload is either raw bytes or a sequence of
// child chunks. Every chunk starts with a 6-byte header, little-endian:
//   uint16 id
//   uint32 length: bits 0..30 are the size of the whole chunk in bytes, header included
//          (so at least 6); bit 31 is set when the payload holds child chunks.
// The container bit is informational: readers bound every read by the lengths alone.
// Wide strings fill a chunk of their own as UTF-16LE code units with one terminating NUL
// unit (see host/utf16.h). Numbers inside payloads are little-endian, as in memory.
#include <cstddef>
#include <cstdint>

#include "host/class_id.h"

using USHORT = uint16_t;

inline constexpr size_t kChunkHeaderBytes = 6;
inline constexpr uint32_t kChunkContainerBit = 0x80000000u;
inline constexpr uint32_t kChunkLengthMask = 0x7FFFFFFFu;
// Deepest nesting a stream may have; deeper headers are refused on save and on load.
inline constexpr int kMaxChunkDepth = 64;
