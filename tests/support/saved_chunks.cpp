/*
 * Walks a saved chunk stream down a path of ids and collects the chunks found there.
 */
#include "support/saved_chunks.h"

#include <gtest/gtest.h>

namespace fixtures {

std::vector<ChunkSeen> ChunksAt(const std::vector<uint8_t>& bytes, const std::vector<USHORT>& path) {
  ILoad l(bytes);
  for (USHORT id : path) {
    bool found = false;
    while (!found && l.OpenChunk() == IO_OK) {
      if (l.CurChunkID() == id) {
        // The matching chunk stays open, so the next OpenChunk reads inside it; chunks that do not
        // match are closed and thereby passed over.
        found = true;
      } else {
        l.CloseChunk();
      }
    }
    EXPECT_TRUE(found) << "no chunk " << id;
    if (!found) return {};
  }
  std::vector<ChunkSeen> seen;
  while (l.OpenChunk() == IO_OK) {
    ChunkSeen c{l.CurChunkID(), std::vector<uint8_t>(l.CurChunkLength())};
    ULONG got = 0;
    l.Read(c.payload.data(), static_cast<ULONG>(c.payload.size()), &got);
    seen.push_back(std::move(c));
    l.CloseChunk();
  }
  return seen;
}

}  // namespace fixtures
