#pragma once
// The host's chunked save stream, written into memory (see host/chunk_framing.h for the
// bytes it produces and host/stream_file.h to put them in a file).
#include <cstdint>
#include <vector>

#include "host/chunk_framing.h"
#include "host/io_result.h"

class ISave {
 public:
  // Opens a chunk inside the open one (or at the top level). Opening a chunk inside one that
  // already holds raw bytes, or deeper than kMaxChunkDepth, breaks the stream.
  void BeginChunk(USHORT id);
  // Closes the innermost chunk and fills in its header. IO_ERROR when none is open, when
  // the chunk outgrew the 31-bit length, or when the stream is broken.
  IOResult EndChunk();
  // Appends nbytes to the open chunk. IO_ERROR (nothing written) outside any chunk, in a
  // chunk that holds child chunks, or on a broken stream.
  IOResult Write(const void* buf, ULONG nbytes, ULONG* nwritten);
  // Writes s (nullptr = empty) as UTF-16LE with its NUL into the open chunk.
  IOResult WriteWString(const wchar_t* s);

  // True when every chunk is closed and nothing broke the stream.
  bool Complete() const { return !broken_ && open_.empty(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  struct PendingChunk {
    size_t start;
    bool hasChildren = false;
    bool hasData = false;
  };
  IOResult Append(const uint8_t* data, size_t size);

  std::vector<uint8_t> bytes_;
  std::vector<PendingChunk> open_;
  bool broken_ = false;
};
