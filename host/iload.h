#pragma once
// The host's chunked load stream over bytes in memory (see host/chunk_framing.h; use
// host/stream_file.h to read a file). Every read is bounded by the innermost open chunk,
// which is bounded by its parent and by the bytes held, so no input reads out of bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "host/chunk_framing.h"
#include "host/io_result.h"

class ILoad {
 public:
  explicit ILoad(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  ILoad(const void* data, size_t size);

  // Opens the next chunk of the current level (the innermost open chunk, or the top level).
  // IO_END when the level has no more bytes. IO_ERROR when the header is cut short, its
  // length is below the header size or runs past the level's end, or the nesting would
  // exceed kMaxChunkDepth; the level then stays broken and answers IO_ERROR again.
  IOResult OpenChunk();
  // Skips the rest of the innermost chunk. IO_ERROR when no chunk is open.
  IOResult CloseChunk();
  // Id, payload size (header excluded) and container bit of the innermost chunk; 0 when
  // none is open.
  USHORT CurChunkID() const;
  ULONG CurChunkLength() const;
  bool CurChunkIsContainer() const;
  // Payload bytes of the innermost chunk not yet read.
  ULONG CurChunkRemaining() const;
  // Bytes of the whole stream.
  size_t StreamLength() const { return bytes_.size(); }

  // Reads up to nbytes of the innermost chunk. IO_OK only when all nbytes were read;
  // otherwise IO_ERROR with *nread telling how many were. IO_ERROR outside any chunk.
  IOResult Read(void* buf, ULONG nbytes, ULONG* nread);
  // Reads the rest of the innermost chunk as one string (UTF-16LE with a terminating NUL).
  // IO_ERROR, leaving out unchanged, when it is no such string.
  IOResult ReadWStringChunk(std::wstring& out);

 private:
  struct Frame {
    size_t end;
    size_t payloadBegin;
    USHORT id;
    bool container;
    bool brokenLevel = false;  // a child header inside this chunk was refused
  };
  size_t LevelEnd() const { return open_.empty() ? bytes_.size() : open_.back().end; }
  bool& LevelBroken() { return open_.empty() ? topBroken_ : open_.back().brokenLevel; }

  std::vector<uint8_t> bytes_;
  std::vector<Frame> open_;
  size_t pos_ = 0;
  bool topBroken_ = false;
};
