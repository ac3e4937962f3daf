#pragma once
// Reading saved chunk streams back in tests: the chunks of one level, with their payloads.
#include <cstdint>
#include <vector>

#include "host/iload.h"

namespace fixtures {

struct ChunkSeen {
  USHORT id;
  std::vector<uint8_t> payload;
};

// Opens the chunks named by path, one per level (the first match at each), then lists the
// chunks of that level. Empty, with a test failure, when the path does not exist.
std::vector<ChunkSeen> ChunksAt(const std::vector<uint8_t>& bytes, const std::vector<USHORT>& path);

}  // namespace fixtures
