/*
 * Builds nested chunks in one growing byte vector. BeginChunk appends a header with its length
 * still zero and pushes the start offset, writes append to the innermost chunk, and EndChunk pops
 * it and patches the length in. A chunk holds either raw bytes or child chunks. Once broken_ is
 * set it stays set and later calls write nothing, so a caller may check Complete() once at the
 * end.
 */
#include "host/isave.h"

#include <bit>
#include <cstring>
#include <string>

#include "host/utf16.h"

static_assert(std::endian::native == std::endian::little, "payloads are written as in memory");

void ISave::BeginChunk(USHORT id) {
  if (broken_ || static_cast<int>(open_.size()) >= kMaxChunkDepth) {
    broken_ = true;
    return;
  }
  if (!open_.empty()) {
    if (open_.back().hasData) {
      broken_ = true;
      return;
    }
    open_.back().hasChildren = true;
  }
  open_.push_back({bytes_.size()});
  const uint8_t header[kChunkHeaderBytes] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), 0, 0, 0, 0};
  bytes_.insert(bytes_.end(), header, header + kChunkHeaderBytes);
}

IOResult ISave::EndChunk() {
  if (broken_ || open_.empty()) return IO_ERROR;
  const PendingChunk chunk = open_.back();
  open_.pop_back();
  // The length counts the header too, so a chunk without payload stores the header size, not 0.
  const size_t length = bytes_.size() - chunk.start;
  if (length > kChunkLengthMask) {
    broken_ = true;
    return IO_ERROR;
  }
  uint32_t word = static_cast<uint32_t>(length);
  if (chunk.hasChildren) word |= kChunkContainerBit;
  // Steps over the two id bytes and stores the word low byte first.
  for (int i = 0; i < 4; ++i) bytes_[chunk.start + 2 + i] = static_cast<uint8_t>(word >> (8 * i));
  return IO_OK;
}

IOResult ISave::Append(const uint8_t* data, size_t size) {
  if (broken_ || open_.empty() || open_.back().hasChildren) return IO_ERROR;
  // Set even by a write of zero bytes, which from then on bars child chunks.
  open_.back().hasData = true;
  bytes_.insert(bytes_.end(), data, data + size);
  return IO_OK;
}

IOResult ISave::Write(const void* buf, ULONG nbytes, ULONG* nwritten) {
  if (nwritten) *nwritten = 0;
  if (nbytes > 0 && !buf) return IO_ERROR;
  const IOResult r = Append(static_cast<const uint8_t*>(buf), nbytes);
  if (r == IO_OK && nwritten) *nwritten = nbytes;
  return r;
}

IOResult ISave::WriteWString(const wchar_t* s) {
  std::vector<uint8_t> encoded;
  AppendUtf16LE(s ? std::wstring(s) : std::wstring(), encoded);
  return Append(encoded.data(), encoded.size());
}
