/*
 * Reads nested chunks from its own copy of the data, with a stack of open chunks and one read
 * position. OpenChunk enters a chunk that fits its level, reads stop at the innermost chunk's end,
 * and CloseChunk jumps to that end however much was read.
 */
#include "host/iload.h"

#include <cstring>

#include "host/utf16.h"

ILoad::ILoad(const void* data, size_t size) {
  if (data && size > 0) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.assign(p, p + size);
  }
}

IOResult ILoad::OpenChunk() {
  bool& broken = LevelBroken();
  if (broken) return IO_ERROR;
  const size_t end = LevelEnd();
  if (pos_ >= end) return IO_END;
  // The test above ensures pos_ < end, so the subtraction cannot wrap. Leftover bytes too few for
  // a header are an error, not IO_END.
  if (end - pos_ < kChunkHeaderBytes || static_cast<int>(open_.size()) >= kMaxChunkDepth) {
    broken = true;
    return IO_ERROR;
  }
  const uint8_t* h = bytes_.data() + pos_;
  const auto id = static_cast<USHORT>(h[0] | (h[1] << 8));
  const uint32_t word = static_cast<uint32_t>(h[2]) | (static_cast<uint32_t>(h[3]) << 8) | (static_cast<uint32_t>(h[4]) << 16) |
                        (static_cast<uint32_t>(h[5]) << 24);
  const size_t length = word & kChunkLengthMask;
  // The length includes the header; a smaller one would put the chunk's end before its payload.
  if (length < kChunkHeaderBytes || length > end - pos_) {
    broken = true;
    return IO_ERROR;
  }
  open_.push_back({pos_ + length, pos_ + kChunkHeaderBytes, id, (word & kChunkContainerBit) != 0});
  pos_ += kChunkHeaderBytes;
  return IO_OK;
}

IOResult ILoad::CloseChunk() {
  if (open_.empty()) return IO_ERROR;
  pos_ = open_.back().end;
  open_.pop_back();
  return IO_OK;
}

USHORT ILoad::CurChunkID() const { return open_.empty() ? 0 : open_.back().id; }

ULONG ILoad::CurChunkLength() const {
  return open_.empty() ? 0 : static_cast<ULONG>(open_.back().end - open_.back().payloadBegin);
}

bool ILoad::CurChunkIsContainer() const { return !open_.empty() && open_.back().container; }

ULONG ILoad::CurChunkRemaining() const { return open_.empty() ? 0 : static_cast<ULONG>(open_.back().end - pos_); }

// A short read still copies what is left: asking for 8 bytes with 3 remaining copies 3, sets
// *nread to 3 and returns IO_ERROR.
IOResult ILoad::Read(void* buf, ULONG nbytes, ULONG* nread) {
  if (nread) *nread = 0;
  if (open_.empty() || (nbytes > 0 && !buf)) return IO_ERROR;
  const size_t available = open_.back().end - pos_;
  const size_t n = nbytes < available ? nbytes : available;
  if (n > 0) std::memcpy(buf, bytes_.data() + pos_, n);
  pos_ += n;
  if (nread) *nread = static_cast<ULONG>(n);
  return n == nbytes ? IO_OK : IO_ERROR;
}

// Decodes from the read position to the chunk's end; on failure, out and the position are
// unchanged.
IOResult ILoad::ReadWStringChunk(std::wstring& out) {
  if (open_.empty()) return IO_ERROR;
  const size_t end = open_.back().end;
  auto decoded = DecodeUtf16LE(bytes_.data() + pos_, end - pos_);
  if (!decoded) return IO_ERROR;
  out = std::move(*decoded);
  pos_ = end;
  return IO_OK;
}
