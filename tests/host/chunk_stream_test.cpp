/*
 * Writes nested chunks with ISave and reads them back with ILoad, checking exact bytes, error
 * answers and files on disk. A chunk is a six-byte header, holding a two-byte id and a four-byte
 * length that counts the header too, followed by either raw bytes or child chunks; the top bit of
 * the length marks a container. Reading goes level by level: OpenChunk enters the next chunk,
 * CloseChunk leaves it, IO_END means the level is used up and IO_ERROR means its framing is
 * broken.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/iload.h"
#include "host/isave.h"
#include "host/stream_file.h"
#include "host/utf16.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An empty payload is allowed and still makes a chunk, one that is only its six-byte header.
void WriteBytes(ISave& s, USHORT id, const Bytes& payload) {
  ULONG written = 0;
  s.BeginChunk(id);
  EXPECT_EQ(s.Write(payload.data(), static_cast<ULONG>(payload.size()), &written), IO_OK);
  EXPECT_EQ(written, payload.size());
  EXPECT_EQ(s.EndChunk(), IO_OK);
}

TEST(ChunkStreamTest, HeaderIsIdThenLengthWithHeaderAndContainerBit) {
  ISave s;
  s.BeginChunk(0x4001);
  WriteBytes(s, 0x2110, {1, 2, 3});
  ASSERT_EQ(s.EndChunk(), IO_OK);
  ASSERT_TRUE(s.Complete());
  // Lengths are little-endian and include the header: the child is 6 + 3 = 9 bytes, the container
  // 6 + 9 = 15. The container bit is bit 31, so it lands in the last length byte as 0x80.
  const Bytes expected = {0x01, 0x40, 15, 0, 0, 0x80,  // container of 15 bytes
                          0x10, 0x21, 9,  0, 0, 0,    1, 2, 3};
  EXPECT_EQ(s.Bytes(), expected);
}

TEST(ChunkStreamTest, NestedChunksReadBackLevelByLevel) {
  ISave s;
  WriteBytes(s, 0x1040, {7, 0, 0, 0});
  s.BeginChunk(0x4000);
  WriteBytes(s, 0x2130, {});
  WriteBytes(s, 0x2140, {9, 9});
  s.EndChunk();
  ILoad l(s.Bytes());

  ASSERT_EQ(l.OpenChunk(), IO_OK);
  EXPECT_EQ(l.CurChunkID(), 0x1040);
  EXPECT_EQ(l.CurChunkLength(), 4u);
  EXPECT_FALSE(l.CurChunkIsContainer());
  int32_t v = 0;
  ULONG got = 0;
  EXPECT_EQ(l.Read(&v, 4, &got), IO_OK);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(l.CloseChunk(), IO_OK);

  ASSERT_EQ(l.OpenChunk(), IO_OK);
  EXPECT_EQ(l.CurChunkID(), 0x4000);
  EXPECT_TRUE(l.CurChunkIsContainer());
  ASSERT_EQ(l.OpenChunk(), IO_OK);
  EXPECT_EQ(l.CurChunkID(), 0x2130);
  // CurChunkLength leaves out the header, so a chunk of six stored bytes reports 0.
  EXPECT_EQ(l.CurChunkLength(), 0u);
  l.CloseChunk();
  ASSERT_EQ(l.OpenChunk(), IO_OK);
  EXPECT_EQ(l.CurChunkID(), 0x2140);
  l.CloseChunk();
  // IO_END opens nothing, so the next CloseChunk leaves the container itself and not a child.
  EXPECT_EQ(l.OpenChunk(), IO_END);
  l.CloseChunk();
  EXPECT_EQ(l.OpenChunk(), IO_END);
}

TEST(ChunkStreamTest, ReadIsBoundedByTheChunk) {
  ISave s;
  WriteBytes(s, 1, {1, 2, 3});
  WriteBytes(s, 2, {4, 5, 6});
  ILoad l(s.Bytes());
  ASSERT_EQ(l.OpenChunk(), IO_OK);
  uint8_t buf[8] = {};
  // A nonzero start value shows that Read sets the count even when it fails.
  ULONG got = 99;
  // A request past the end still delivers the three bytes that exist, then reports the error.
  EXPECT_EQ(l.Read(buf, 8, &got), IO_ERROR);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(buf[3], 0);  // nothing of the sibling
  EXPECT_EQ(l.Read(buf, 1, &got), IO_ERROR);
  EXPECT_EQ(got, 0u);
  l.CloseChunk();
  EXPECT_EQ(l.Read(buf, 1, &got), IO_ERROR);  // outside any chunk
  EXPECT_EQ(l.CloseChunk(), IO_ERROR);
}

// A stream of bytes, how many chunks at the top level open before the stream stops, and
// what the last OpenChunk answers.
struct FramingCase {
  const char* name;
  Bytes bytes;
  int chunksOpened;
  IOResult last;
};

TEST(ChunkStreamTest, CorruptFramingIsAnErrorAndNeverLoops) {
  // The limits sit close to the edge: a length of 5 is one short of a header, and a length of 9
  // meets a stream of 8 bytes. In the row with trailing bytes the first chunk uses 6 of 9 bytes,
  // and the 3 left over cannot hold another header.
  const std::vector<FramingCase> cases = {
      {"empty stream", {}, 0, IO_END},
      {"header cut short", {0x40, 0x10, 6, 0}, 0, IO_ERROR},
      {"length zero", {0x40, 0x10, 0, 0, 0, 0, 1, 2}, 0, IO_ERROR},
      {"length below header", {0x40, 0x10, 5, 0, 0, 0, 1, 2}, 0, IO_ERROR},
      {"container bit with length zero", {0x40, 0x10, 0, 0, 0, 0x80}, 0, IO_ERROR},
      {"length past the stream", {0x40, 0x10, 9, 0, 0, 0, 1, 2}, 0, IO_ERROR},
      {"huge length", {0x40, 0x10, 0xFF, 0xFF, 0xFF, 0xFF}, 0, IO_ERROR},
      {"valid then trailing bytes", {0x40, 0x10, 6, 0, 0, 0, 1, 2, 3}, 1, IO_ERROR},
      {"two empty chunks", {1, 0, 6, 0, 0, 0, 2, 0, 6, 0, 0, 0}, 2, IO_END},
  };
  for (const FramingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ILoad l(c.bytes);
    int opened = 0;
    IOResult r;
    while ((r = l.OpenChunk()) == IO_OK) {
      ++opened;
      // Caps the loop, so a reader that fails to advance ends the test instead of hanging it.
      ASSERT_LE(opened, 16);
      l.CloseChunk();
    }
    EXPECT_EQ(opened, c.chunksOpened);
    EXPECT_EQ(r, c.last);
    EXPECT_EQ(l.OpenChunk(), c.last);  // the level stays where it stopped
  }
}

TEST(ChunkStreamTest, ChildRunningOnePastItsParentIsAnError) {
  // Parent of 14 bytes holds a child that claims 9 bytes where 8 remain; a sibling follows.
  const Bytes bytes = {0x00, 0x40, 14, 0, 0, 0x80, 0x10, 0x21, 9, 0, 0, 0, 1, 2, 0x50, 0x10, 6, 0, 0, 0};
  ILoad l(bytes);
  ASSERT_EQ(l.OpenChunk(), IO_OK);
  EXPECT_EQ(l.OpenChunk(), IO_ERROR);
  EXPECT_EQ(l.OpenChunk(), IO_ERROR);
  // Closing moves to the end given by the parent's own length, offset 14, whatever the broken
  // child claimed.
  EXPECT_EQ(l.CloseChunk(), IO_OK);
  // The parent's level is intact: its sibling still opens.
  ASSERT_EQ(l.OpenChunk(), IO_OK);
  EXPECT_EQ(l.CurChunkID(), 0x1050);
}

Bytes NestedChunks(int depth) {
  ISave s;
  for (int i = 0; i < depth; ++i) s.BeginChunk(static_cast<USHORT>(i));
  for (int i = 0; i < depth; ++i) s.EndChunk();
  return s.Bytes();
}

TEST(ChunkStreamTest, NestingIsBoundedOnSaveAndLoad) {
  ILoad ok(NestedChunks(kMaxChunkDepth));
  for (int i = 0; i < kMaxChunkDepth; ++i) ASSERT_EQ(ok.OpenChunk(), IO_OK) << i;
  // The innermost chunk is empty, so at exactly the limit the answer is IO_END and not a depth
  // error.
  EXPECT_EQ(ok.OpenChunk(), IO_END);

  ISave tooDeep;
  // The <= opens one chunk more than the limit, which spoils the stream for good: the following
  // EndChunk fails too.
  for (int i = 0; i <= kMaxChunkDepth; ++i) tooDeep.BeginChunk(1);
  EXPECT_FALSE(tooDeep.Complete());
  EXPECT_EQ(tooDeep.EndChunk(), IO_ERROR);

  // Thousands of levels built by hand: each header is a container of the rest.
  const int levels = 5000;
  // Assembled by hand because ISave refuses to nest this deep.
  Bytes deep(static_cast<size_t>(levels) * kChunkHeaderBytes);
  for (int i = 0; i < levels; ++i) {
    // Each length covers its own header and those after it: 5000 * 6 = 30000 for the first, 6 for
    // the last. The framing is therefore valid, and only the depth limit can stop the reader.
    const uint32_t length = static_cast<uint32_t>((levels - i) * kChunkHeaderBytes) | kChunkContainerBit;
    uint8_t* h = deep.data() + static_cast<size_t>(i) * kChunkHeaderBytes;
    h[0] = 1;
    h[1] = 0;
    for (int b = 0; b < 4; ++b) h[2 + b] = static_cast<uint8_t>(length >> (8 * b));
  }
  ILoad l(deep);
  int opened = 0;
  while (l.OpenChunk() == IO_OK) ++opened;
  EXPECT_EQ(opened, kMaxChunkDepth);
  EXPECT_EQ(l.OpenChunk(), IO_ERROR);
}

TEST(ChunkStreamTest, SaveRefusesMisuse) {
  ULONG written = 7;
  const uint8_t byte = 1;
  {
    ISave s;
    EXPECT_EQ(s.Write(&byte, 1, &written), IO_ERROR);  // outside any chunk
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(s.EndChunk(), IO_ERROR);
    EXPECT_TRUE(s.Bytes().empty());
  }
  {
    ISave s;
    s.BeginChunk(1);
    WriteBytes(s, 2, {3});
    // A chunk holds raw bytes or children, not both. This refused write leaves the stream usable,
    // so EndChunk still succeeds; in the reverse order below, the stream is broken.
    EXPECT_EQ(s.Write(&byte, 1, &written), IO_ERROR);  // raw bytes after a child
    EXPECT_EQ(s.EndChunk(), IO_OK);
    EXPECT_TRUE(s.Complete());
  }
  {
    ISave s;
    s.BeginChunk(1);
    s.Write(&byte, 1, &written);
    s.BeginChunk(2);  // a child after raw bytes breaks the stream
    EXPECT_EQ(s.EndChunk(), IO_ERROR);
    EXPECT_FALSE(s.Complete());
  }
  {
    ISave s;
    s.BeginChunk(1);
    // An open chunk keeps the stream incomplete even though no call has failed.
    EXPECT_FALSE(s.Complete());
  }
}

Bytes Encoded(const std::wstring& s) {
  Bytes out;
  AppendUtf16LE(s, out);
  return out;
}

TEST(ChunkStreamTest, WideStringsAreUtf16WithSurrogatePairs) {
  const std::wstring text = L"A\u00e9\U0001F600";
  // U+1F600 lies above 0xFFFF and needs two units: 0x1F600 - 0x10000 = 0xF600, whose upper ten
  // bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. The final zero unit is the
  // terminator, which is part of the payload.
  EXPECT_EQ(Encoded(text), (Bytes{0x41, 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
  EXPECT_EQ(Encoded(L""), (Bytes{0, 0}));

  ISave s;
  s.BeginChunk(0x2120);
  EXPECT_EQ(s.WriteWString(text.c_str()), IO_OK);
  s.EndChunk();
  s.BeginChunk(0x2121);
  EXPECT_EQ(s.WriteWString(nullptr), IO_OK);
  s.EndChunk();
  ILoad l(s.Bytes());
  std::wstring back;
  ASSERT_EQ(l.OpenChunk(), IO_OK);
  ASSERT_EQ(l.ReadWStringChunk(back), IO_OK);
  EXPECT_EQ(back, text);
  l.CloseChunk();
  ASSERT_EQ(l.OpenChunk(), IO_OK);
  ASSERT_EQ(l.ReadWStringChunk(back), IO_OK);
  // The string still held the earlier text, so this also shows that a null pointer, stored as an
  // empty string, replaces it on reading.
  EXPECT_EQ(back, L"");
}

TEST(ChunkStreamTest, CharactersThatAreNoScalarValueAreWrittenAsReplacement) {
  // A two-byte wchar_t cannot hold 0x110000, so the case exists only where wchar_t is wider.
  if constexpr (sizeof(wchar_t) >= 4) {
    const std::wstring bad = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'x'};
    EXPECT_EQ(Encoded(bad), (Bytes{0xFD, 0xFF, 0xFD, 0xFF, 'x', 0, 0, 0}));
  }
}

TEST(ChunkStreamTest, MalformedStringChunksAreErrors) {
  // A valid payload has whole two-byte units, exactly one zero unit, placed last, and surrogates
  // only in high-low pairs; each row breaks one of these.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty payload", {}},
      {"odd byte count", {0x41, 0, 0}},
      {"no terminator", {0x41, 0, 0x42, 0}},
      {"embedded NUL", {0x41, 0, 0, 0, 0x42, 0, 0, 0}},
      {"lone high surrogate", {0x3D, 0xD8, 0x41, 0, 0, 0}},
      {"high surrogate before terminator", {0x3D, 0xD8, 0, 0}},
      {"lone low surrogate", {0x00, 0xDE, 0, 0}},
  };
  for (const auto& [name, payload] : cases) {
    SCOPED_TRACE(name);
    ISave s;
    WriteBytes(s, 0x6001, payload);
    ILoad l(s.Bytes());
    ASSERT_EQ(l.OpenChunk(), IO_OK);
    // Preset so that a failed read can be seen to leave the caller's string untouched.
    std::wstring out = L"kept";
    EXPECT_EQ(l.ReadWStringChunk(out), IO_ERROR);
    EXPECT_EQ(out, L"kept");
  }
}

TEST(ChunkStreamTest, FilesRoundTripAndRespectTheSizeCap) {
  // The process id keeps test processes running at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("kelvane_stream_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "scene.bin";
  ISave s;
  WriteBytes(s, 0x1040, {1, 2, 3, 4});
  ASSERT_EQ(WriteStreamFile(s, path), IO_OK);
  EXPECT_FALSE(std::filesystem::exists(dir / "scene.bin.partial"));

  auto loaded = ReadStreamFile(path);
  ASSERT_TRUE(loaded.has_value());
  ASSERT_EQ(loaded->OpenChunk(), IO_OK);
  EXPECT_EQ(loaded->CurChunkID(), 0x1040);
  EXPECT_EQ(loaded->StreamLength(), 10u);

  // The cap is inclusive: the file has 6 + 4 = 10 bytes, so 9 refuses it and 10 accepts it.
  EXPECT_FALSE(ReadStreamFile(path, 9).has_value());
  EXPECT_TRUE(ReadStreamFile(path, 10).has_value());
  EXPECT_FALSE(ReadStreamFile(dir / "missing.bin").has_value());

  ISave open;
  // The chunk stays open, so the stream is incomplete; writing must fail without leaving a file
  // behind.
  open.BeginChunk(1);
  EXPECT_EQ(WriteStreamFile(open, dir / "open.bin"), IO_ERROR);
  EXPECT_FALSE(std::filesystem::exists(dir / "open.bin"));
  std::filesystem::remove_all(dir);
}

}  // namespace
