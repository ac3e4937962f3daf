// The saved layout as a whole: a modifier and an instance record with every optional list
// filled are saved, the streams decoded chunk by chunk, and each level compared with a
// table of ids, in order, and their payloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "host/isave.h"
#include "host/matrix3.h"
#include "model/kelvane.h"
#include "support/saved_chunks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The expected payload is the object's own bytes in memory order. On a little-endian host
// Of<int32_t>(12) gives 0C 00 00 00, so the tables below can state values instead of bytes.
template <typename T>
Bytes Of(const T& v) {
  static_assert(std::is_trivially_copyable_v<T>);
  Bytes b(sizeof(T));
  std::memcpy(b.data(), &v, sizeof(T));
  return b;
}
template <typename T>
Bytes Of(const Tab<T>& t) {
  Bytes b(sizeof(T) * static_cast<size_t>(t.Count()));
  // An empty table may hand out a null pointer, which memcpy must not be given even for a length
  // of zero.
  if (!b.empty()) std::memcpy(b.data(), t.data(), b.size());
  return b;
}
// Without this overload a SharedTab would go to the first template, which takes the bytes of the
// object itself and not those of its elements.
template <typename T>
Bytes Of(const SharedTab<T>& t) {
  return Of(t.tab());
}
// Builds the saved form of a string: 16-bit units, low byte first, closed by a zero unit. L"T1"
// becomes 54 00 31 00 00 00. One unit is written per wchar_t, so the text must stay below code
// point 0x10000.
Bytes Wide(const std::wstring& s) {
  Bytes b;
  for (wchar_t c : s) {
    b.push_back(static_cast<uint8_t>(c & 0xFF));
    b.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  b.push_back(0);
  b.push_back(0);
  return b;
}

using Chunk = fixtures::ChunkSeen;

// Payloads of container chunks are not compared.
void ExpectLevel(const std::vector<Chunk>& got, const std::vector<Chunk>& want, const std::vector<USHORT>& containers,
                 const char* level) {
  // A fatal failure leaves this helper, which keeps the loop from indexing past the end of got.
  // The calling test carries on with its next level.
  ASSERT_EQ(got.size(), want.size()) << level;
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(got[k].id, want[k].id) << level << " chunk " << k << std::hex << " want 0x" << want[k].id;
    const bool container = std::find(containers.begin(), containers.end(), want[k].id) != containers.end();
    if (!container) {
      EXPECT_EQ(got[k].payload, want[k].payload) << level << std::hex << " chunk 0x" << want[k].id;
    }
  }
}

// The angle goes into both the rotation and the translation, so different angles give different
// matrices and a swap of two tables or two records shows up in the bytes.
Matrix3 Frame(float angle) { return RotateZMatrix(angle) * TransMatrix({angle, 0, 1}); }

// A target with every saved field distinct from its neighbours.
void FillTarget(vLocalMeshData& t) {
  t.targetName = L"T1";
  t.pc2FileName = L"a.pc2";
  // The six per-vertex tables filled below hold two entries each to agree with this count. The
  // paint mask and the index equivalences have counts of their own, 3 and 1.
  t.cachedVertexCount = 2;
  t.useTargetIndexEquivalences = 1;
  t.isEnabled = 0;
  t.progTargetOffset = 0.25f;
  t.cacheMe = 0;
  t.usePC2 = 1;
  t.doPreloadPC2 = 0;
  t.progTargetMultiplier = 1.5f;
  t.localUsePaint = 2;
  t.paintMaskVertexCount = 3;
  t.equivalenceReserved = 7;
  t.targetIndexEquivalenceCount = 1;
  t.referenceCache = {Point3(1, 2, 3), Point3(4, 5, 6)};
  t.upEdgeVertex = {10, 11};
  t.upEdgeNeighbour = {20, 21};
  t.uDominantTransforms = {Frame(0.1f), Frame(0.2f)};
  t.vDominantTransforms = {Frame(0.3f), Frame(0.4f)};
  t.selectionWeights = {0.5f, 0.75f};
  t.paintMask = {0.1f, 0.2f, 0.3f};
  t.targetIndexEquivalences = {9};
}

TEST(ChunkLayoutTest, ModifierStreamHasEveryChunkInItsOrder) {
  kelvane m;
  m.fullVertexCount = 12;
  m.vertLimitArray = {4, 5, 6};
  m.facecToCalcSurfaceFor = {8, 9};
  // Four different values, because these lists are saved in the order A1, A2, B2, B1 and equal
  // values would hide a swap.
  m.edgeWeightA1 = {1.0};
  m.edgeWeightA2 = {2.0};
  m.edgeWeightB2 = {3.0};
  m.edgeWeightB1 = {4.0};
  kVaneLocalData* channel = m.LDL.Append(std::make_unique<kVaneLocalData>());
  channel->channelName = L"Ch";
  channel->hermiteTension = 0.5f;
  channel->hermiteBias = -0.5f;
  channel->maskThroughProg = 0.0f;
  // An empty target takes position 0, so the filled one sits at position 1 and its chunk ids
  // differ from their bases.
  channel->ProgTargs.Append(std::make_unique<vLocalMeshData>());
  vLocalMeshData& t = *channel->ProgTargs.Append(std::make_unique<vLocalMeshData>());
  FillTarget(t);
  // Brings the reference counts up to date with the two targets appended directly. Chunks 0x1140
  // (total) and 0x1150 (per channel) are expected to hold 2.
  m.RecountTargetReferences();
  ISave s;
  ASSERT_EQ(m.Save(&s), IO_OK);
  const Bytes stream = s.Bytes();

  ExpectLevel(fixtures::ChunksAt(stream, {}),
              {{0x1040, Of<int32_t>(12)},
               {0x1050, Of<int32_t>(1)},
               {0x1140, Of<int32_t>(2)},
               {0x1150, Of<int32_t>(2)},
               {0x1155, Of<int32_t>(1)},
               {0x1200, Of<int32_t>(3)},
               {0x1220, Of<int32_t>(2)},
               {0x1210, Of(m.vertLimitArray)},
               {0x1230, Of(m.facecToCalcSurfaceFor)},
               {0x1160, Of(m.edgeWeightA1)},
               {0x1170, Of(m.edgeWeightA2)},
               {0x1180, Of(m.edgeWeightB2)},
               {0x1190, Of(m.edgeWeightB1)},
               {0x4000, {}}},
              {0x4000}, "modifier");
  // The first chunk holds 2 although the test never sets progTargetCount: saving takes the number
  // from the target list.
  ExpectLevel(fixtures::ChunksAt(stream, {0x4000}),
              {{0x2110, Of<int32_t>(2)},
               {0x2120, Wide(L"Ch")},
               {0x2130, Of(0.5f)},
               {0x2140, Of(-0.5f)},
               {0x2150, Of(0.0f)},
               {0x8000, {}},
               {0x8001, {}}},
              {0x8000, 0x8001}, "channel");
  // Target 1: every id is its base plus 1.
  ExpectLevel(fixtures::ChunksAt(stream, {0x4000, 0x8001}),
              {{0x6002, Wide(L"T1")},
               {0x6131, Wide(L"a.pc2")},
               {0x6011, Of<int32_t>(2)},
               {0x6161, Of<int32_t>(1)},
               {0x6016, Of<int32_t>(0)},
               {0x6061, Of(0.25f)},
               {0x6111, Of<int32_t>(0)},
               {0x6121, Of<int32_t>(1)},
               {0x6141, Of<int32_t>(0)},
               {0x6071, Of(1.5f)},
               {0x6081, Of<int32_t>(2)},
               {0x6101, Of<int32_t>(3)},
               {0x6151, Of<int32_t>(7)},
               {0x6156, Of<int32_t>(1)},
               {0x6021, Of(t.referenceCache)},
               {0x6181, Of(t.upEdgeVertex)},
               {0x6191, Of(t.upEdgeNeighbour)},
               {0x6031, Of(t.uDominantTransforms)},
               {0x6041, Of(t.vDominantTransforms)},
               {0x6051, Of(t.selectionWeights)},
               {0x6091, Of(t.paintMask)},
               {0x6171, Of(t.targetIndexEquivalences)}},
              {}, "target");
  const std::vector<Chunk> target = fixtures::ChunksAt(stream, {0x4000, 0x8001});
  // The positions read below are valid only if all 22 chunks are there.
  ASSERT_EQ(target.size(), 22u);
  // The table above builds its payloads from the same structs that are saved, so a change in
  // struct size would alter both sides alike. These literal sizes pin the stored format: chunk 17
  // is 0x6031 with 2 * 52 = 104 bytes, chunk 14 is 0x6021 with 2 * 12 = 24.
  EXPECT_EQ(target[17].payload.size(), 2u * 52u);  // 52 bytes a transform record
  EXPECT_EQ(target[14].payload.size(), 2u * 12u);  // 12 bytes a point
}

TEST(ChunkLayoutTest, LocalDataStreamHasEveryChunkInItsOrder) {
  kelvane m;
  vLocalMeshData record;
  FillTarget(record);
  ISave s;
  // The record has all its lists filled, yet only the vertex count, the points, both transform
  // tables and the selection weights are expected in the stream.
  ASSERT_EQ(m.SaveLocalData(&s, &record), IO_OK);
  ExpectLevel(fixtures::ChunksAt(s.Bytes(), {}),
              {{0x1000, Of<int32_t>(2)},
               {0x1010, Of(record.referenceCache)},
               {0x1020, Of(record.uDominantTransforms)},
               {0x1030, Of(record.vDominantTransforms)},
               {0x1120, Of(record.selectionWeights)}},
              {}, "local data");
}

}  // namespace
