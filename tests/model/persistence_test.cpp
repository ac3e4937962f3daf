/*
 * Checks how a kelvane modifier and its vLocalMeshData records are written to chunk streams and
 * read back. The tests build a modifier or a hand-made stream, pass it through Save, Load,
 * SaveLocalData or LoadLocalData, and compare chunk ids, payload bytes or fields. Streams nest:
 * top-level chunks hold counts and tables, channel chunks have ids from 0x4000 and the target
 * chunks inside them from 0x8000, plus their position. Order matters on load; a vertex count, for
 * one, must come before the tables it sizes. Broken streams have fixed results too, and
 * ExpectConsistent checks the rules that must survive them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "host/iload.h"
#include "host/isave.h"
#include "host/node.h"
#include "host/stream_file.h"
#include "model/kelvane.h"
#include "support/saved_chunks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- Writing hand-made streams -------------------------------------------------------

void Raw(ISave& s, USHORT id, const void* data, size_t size) {
  // One int gives a 10-byte chunk: a 6-byte header and 4 bytes of payload. The count that Write
  // reports is not looked at.
  ULONG written = 0;
  s.BeginChunk(id);
  s.Write(data, static_cast<ULONG>(size), &written);
  s.EndChunk();
}
void Int(ISave& s, USHORT id, int32_t v) { Raw(s, id, &v, sizeof v); }
void Float(ISave& s, USHORT id, float v) { Raw(s, id, &v, sizeof v); }
// The length is free, whatever the id calls for, so a test can make a table one byte short, such
// as 59 bytes for five 12-byte points.
void Zeros(ISave& s, USHORT id, size_t bytes) {
  const Bytes zeros(bytes, 0);
  Raw(s, id, zeros.data(), zeros.size());
}
void String(ISave& s, USHORT id, const wchar_t* text) {
  s.BeginChunk(id);
  s.WriteWString(text);
  s.EndChunk();
}

// Uses EXPECT_ because the ASSERT_ macros return without a value and cannot stand in a function
// that has a result; after a failed save the caller still gets bytes. The modifier is not const,
// as saving refreshes each channel's progTargetCount.
Bytes SaveModifier(kelvane& m) {
  ISave s;
  EXPECT_EQ(m.Save(&s), IO_OK);
  EXPECT_TRUE(s.Complete());
  return s.Bytes();
}

IOResult LoadModifier(kelvane& m, const Bytes& bytes) {
  ILoad l(bytes);
  return m.Load(&l);
}

// ---- Reading streams back -------------------------------------------------------------

using fixtures::ChunksAt;
using fixtures::ChunkSeen;

std::vector<USHORT> IdsOf(const std::vector<ChunkSeen>& chunks) {
  std::vector<USHORT> ids;
  for (const ChunkSeen& c : chunks) ids.push_back(c.id);
  return ids;
}

// Gives 0 for a payload that is not four bytes long, after recording a failure, so a caller that
// expects 0 still fails on a wrong size.
int32_t IntOf(const ChunkSeen& c) {
  int32_t v = 0;
  EXPECT_EQ(c.payload.size(), 4u);
  if (c.payload.size() == 4) std::memcpy(&v, c.payload.data(), 4);
  return v;
}

// ---- Building modifiers ---------------------------------------------------------------

kVaneLocalData* AddChannel(kelvane& m, int targets) {
  kVaneLocalData* channel = m.LDL.Append(std::make_unique<kVaneLocalData>());
  for (int t = 0; t < targets; ++t) channel->ProgTargs.Append(std::make_unique<vLocalMeshData>());
  // Recount once the targets are in place, so that numTargetRefs and targetRefCounts include them:
  // adding channels of 2 and 1 targets gives {2, 1} and 3. progTargetCount is not set here; saving
  // does that.
  m.RecountTargetReferences();
  return channel;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
  // memcmp tells 0.0 from -0.0 and accepts NaNs with equal bits, which == does not. The assertion
  // keeps out types that manage memory, whose bytes would be pointers; tables take the overloads
  // below.
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
bool SameBits(const Tab<T>& a, const Tab<T>& b) {
  // Counts go first so that memcmp never reads past the shorter table. Empty tables skip it, since
  // memcmp must not be given a null pointer even for zero bytes.
  return a.Count() == b.Count() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(T) * a.Count()) == 0);
}

template <typename T>
bool SameBits(const SharedTab<T>& a, const SharedTab<T>& b) {
  return SameBits(a.tab(), b.tab());
}

// Compares every field the target chunks save, bit for bit.
void ExpectSameSavedTarget(const vLocalMeshData& a, const vLocalMeshData& b) {
  EXPECT_EQ(a.cachedVertexCount, b.cachedVertexCount);
  EXPECT_EQ(a.isEnabled, b.isEnabled);
  EXPECT_EQ(a.cacheMe, b.cacheMe);
  EXPECT_EQ(a.targetName.str(), b.targetName.str());
  EXPECT_EQ(a.useTargetIndexEquivalences, b.useTargetIndexEquivalences);
  EXPECT_TRUE(SameBits(a.targetIndexEquivalences, b.targetIndexEquivalences));
  EXPECT_EQ(a.equivalenceReserved, b.equivalenceReserved);
  EXPECT_EQ(a.targetIndexEquivalenceCount, b.targetIndexEquivalenceCount);
  EXPECT_TRUE(SameBits(a.progTargetOffset, b.progTargetOffset));
  EXPECT_TRUE(SameBits(a.progTargetMultiplier, b.progTargetMultiplier));
  EXPECT_EQ(a.localUsePaint, b.localUsePaint);
  EXPECT_EQ(a.paintMaskVertexCount, b.paintMaskVertexCount);
  EXPECT_TRUE(SameBits(a.referenceCache, b.referenceCache));
  EXPECT_TRUE(SameBits(a.upEdgeVertex, b.upEdgeVertex));
  EXPECT_TRUE(SameBits(a.upEdgeNeighbour, b.upEdgeNeighbour));
  EXPECT_TRUE(SameBits(a.selectionWeights, b.selectionWeights));
  EXPECT_TRUE(SameBits(a.paintMask, b.paintMask));
  EXPECT_EQ(a.pc2FileName.str(), b.pc2FileName.str());
  EXPECT_EQ(a.usePC2, b.usePC2);
  EXPECT_EQ(a.doPreloadPC2, b.doPreloadPC2);
  EXPECT_TRUE(SameBits(a.uDominantTransforms, b.uDominantTransforms));
  EXPECT_TRUE(SameBits(a.vDominantTransforms, b.vDominantTransforms));
}

// Call this after the source has been saved. Saving sets progTargetCount to the number of targets
// and AddChannel does not, so a source that was never saved can differ from its loaded copy.
void ExpectSameSavedModifier(const kelvane& a, const kelvane& b) {
  EXPECT_EQ(a.numTargetRefs, b.numTargetRefs);
  EXPECT_EQ(a.targetRefCounts, b.targetRefCounts);
  EXPECT_EQ(a.fullVertexCount, b.fullVertexCount);
  EXPECT_EQ(a.vertLimitArray, b.vertLimitArray);
  EXPECT_EQ(a.facecToCalcSurfaceFor, b.facecToCalcSurfaceFor);
  EXPECT_TRUE(SameBits(a.edgeWeightA1, b.edgeWeightA1));
  EXPECT_TRUE(SameBits(a.edgeWeightA2, b.edgeWeightA2));
  EXPECT_TRUE(SameBits(a.edgeWeightB2, b.edgeWeightB2));
  EXPECT_TRUE(SameBits(a.edgeWeightB1, b.edgeWeightB1));
  // A failed ASSERT_ leaves only this helper, not the calling test. That is enough to keep the
  // loops from indexing a channel that the other modifier lacks.
  ASSERT_EQ(a.LDL.Count(), b.LDL.Count());
  for (int c = 0; c < a.LDL.Count(); ++c) {
    SCOPED_TRACE("channel " + std::to_string(c));
    const kVaneLocalData& ca = *a.LDL[c];
    const kVaneLocalData& cb = *b.LDL[c];
    EXPECT_EQ(ca.progTargetCount, cb.progTargetCount);
    EXPECT_EQ(ca.channelName.str(), cb.channelName.str());
    EXPECT_TRUE(SameBits(ca.hermiteTension, cb.hermiteTension));
    EXPECT_TRUE(SameBits(ca.hermiteBias, cb.hermiteBias));
    EXPECT_TRUE(SameBits(ca.maskThroughProg, cb.maskThroughProg));
    ASSERT_EQ(ca.ProgTargs.Count(), cb.ProgTargs.Count());
    for (int t = 0; t < ca.ProgTargs.Count(); ++t) {
      SCOPED_TRACE("target " + std::to_string(t));
      ExpectSameSavedTarget(*ca.ProgTargs[t], *cb.ProgTargs[t]);
    }
  }
}

// The invariants a loaded modifier must keep whatever the stream held.
void ExpectConsistent(const kelvane& m) {
  ASSERT_EQ(m.targetRefCounts.Count(), m.LDL.Count());
  int total = 0;
  for (int c = 0; c < m.LDL.Count(); ++c) {
    const kVaneLocalData& channel = *m.LDL[c];
    EXPECT_EQ(m.targetRefCounts[c], channel.ProgTargs.Count());
    EXPECT_EQ(channel.progTargetCount, channel.ProgTargs.Count());
    total += channel.ProgTargs.Count();
    for (int t = 0; t < channel.ProgTargs.Count(); ++t) {
      const vLocalMeshData& target = *channel.ProgTargs[t];
      const int n = target.cachedVertexCount;
      EXPECT_GE(n, 0);
      for (int count :
           {target.referenceCache.Count(), target.upEdgeVertex.Count(), target.upEdgeNeighbour.Count(),
            target.selectionWeights.Count(), target.uDominantTransforms.Count(), target.vDominantTransforms.Count()}) {
        // A per-vertex table is either absent or covers every vertex. With cachedVertexCount 5, a
        // count of 0 or 5 passes and 4 fails, so a table that is not empty can be indexed by
        // vertex.
        EXPECT_TRUE(count == 0 || count == n);
      }
      // The paint mask and the equivalence list have counts of their own, apart from
      // cachedVertexCount, and must match them exactly.
      EXPECT_EQ(target.paintMask.Count(), target.paintMaskVertexCount);
      EXPECT_EQ(target.targetIndexEquivalences.Count(), target.targetIndexEquivalenceCount);
    }
  }
  EXPECT_EQ(m.numTargetRefs, total);
  // The four weight tables are parallel and share one length, so a case below that checks
  // edgeWeightA1 alone covers them all.
  EXPECT_EQ(m.edgeWeightA2.Count(), m.edgeWeightA1.Count());
  EXPECT_EQ(m.edgeWeightB2.Count(), m.edgeWeightA1.Count());
  EXPECT_EQ(m.edgeWeightB1.Count(), m.edgeWeightA1.Count());
}

// ---- Layout ---------------------------------------------------------------------------

TEST(PersistenceTest, ModifierWithoutChannelsWritesOnlyItsCounts) {
  // Empty lists write no chunk: 0x1150 and the data chunks of the limit, face and weight arrays
  // are absent, while the counts are still written as 0.
  kelvane m;
  m.fullVertexCount = 12;
  const auto chunks = ChunksAt(SaveModifier(m), {});
  EXPECT_EQ(IdsOf(chunks), (std::vector<USHORT>{0x1040, 0x1050, 0x1140, 0x1155, 0x1200, 0x1220}));
  ASSERT_EQ(chunks.size(), 6u);
  EXPECT_EQ(IntOf(chunks[0]), 12);
  for (size_t i = 1; i < chunks.size(); ++i) EXPECT_EQ(IntOf(chunks[i]), 0);
}

TEST(PersistenceTest, TopLevelAndChannelChunksComeInTheirOrder) {
  kelvane m;
  AddChannel(m, 1);
  AddChannel(m, 0)->channelName = L"Second";
  m.vertLimitArray = {4, 5};
  m.facecToCalcSurfaceFor = {1};
  // All four tables get the same three values, so 0x1155 holds 3 and the first table takes 3 * 8 =
  // 24 bytes.
  m.edgeWeightA1 = m.edgeWeightA2 = m.edgeWeightB2 = m.edgeWeightB1 = Tab<double>{0.5, 0.25, 1.0};
  const Bytes bytes = SaveModifier(m);
  const auto top = ChunksAt(bytes, {});
  EXPECT_EQ(IdsOf(top), (std::vector<USHORT>{0x1040, 0x1050, 0x1140, 0x1150, 0x1155, 0x1200, 0x1220, 0x1210, 0x1230, 0x1160,
                                             0x1170, 0x1180, 0x1190, 0x4000, 0x4001}));
  EXPECT_EQ(IntOf(top[1]), 2);
  EXPECT_EQ(IntOf(top[2]), 1);
  EXPECT_EQ(top[3].payload, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(IntOf(top[4]), 3);
  EXPECT_EQ(top[9].payload.size(), 24u);
  EXPECT_EQ(IdsOf(ChunksAt(bytes, {0x4000})), (std::vector<USHORT>{0x2110, 0x2120, 0x2130, 0x2140, 0x2150, 0x8000}));
  const auto second = ChunksAt(bytes, {0x4001});
  EXPECT_EQ(IdsOf(second), (std::vector<USHORT>{0x2110, 0x2120, 0x2130, 0x2140, 0x2150}));
  // Six UTF-16 units and a closing zero unit, low byte first: 14 bytes.
  EXPECT_EQ(second[1].payload, (Bytes{'S', 0, 'e', 0, 'c', 0, 'o', 0, 'n', 0, 'd', 0, 0, 0}));
}

TEST(PersistenceTest, TargetChunkIdsAreOffsetByThePosition) {
  kelvane m;
  kVaneLocalData* channel = AddChannel(m, 4);
  // The last of four targets is used because position 0 would not show the offset. Each base id
  // gets 3 added: the name id 0x6001 becomes 0x6004 and the points id 0x6020 becomes 0x6023.
  vLocalMeshData& target = *channel->ProgTargs[3];
  target.cachedVertexCount = 2;
  target.referenceCache = {Point3(1, 2, 3), Point3(4, 5, 6)};
  target.paintMaskVertexCount = 2;
  target.paintMask = {0.5f, 1.0f};
  const auto chunks = ChunksAt(SaveModifier(m), {0x4000, 0x8003});
  EXPECT_EQ(IdsOf(chunks), (std::vector<USHORT>{0x6004, 0x6133, 0x6013, 0x6163, 0x6018, 0x6063, 0x6113, 0x6123, 0x6143, 0x6073,
                                                0x6083, 0x6103, 0x6153, 0x6158, 0x6023, 0x6093}));
  EXPECT_EQ(IntOf(chunks[2]), 2);
  EXPECT_EQ(chunks[14].payload.size(), 24u);
}

TEST(PersistenceTest, SavingRefreshesTheTargetCount) {
  kelvane m;
  kVaneLocalData* channel = AddChannel(m, 2);
  // A stale count must not reach the stream: the list holds 2 targets, so 2 is written and the
  // field itself is put right.
  channel->progTargetCount = 7;
  const auto chunks = ChunksAt(SaveModifier(m), {0x4000});
  EXPECT_EQ(IntOf(chunks[0]), 2);
  EXPECT_EQ(channel->progTargetCount, 2);
}

// ---- Round trips ----------------------------------------------------------------------

TEST(PersistenceTest, TwoChannelsRoundTripWithTheirTargetsAndNodes) {
  kelvane source;
  kVaneLocalData* first = AddChannel(source, 2);
  kVaneLocalData* second = AddChannel(source, 1);
  first->channelName = L"Smile";
  first->hermiteTension = 0.25f;
  first->hermiteBias = -0.5f;
  first->maskThroughProg = 0.0f;
  second->channelName = L"Blink";
  vLocalMeshData& a = *first->ProgTargs[0];
  a.targetName = L"smile_half";
  a.cachedVertexCount = 3;
  a.referenceCache = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)};
  a.selectionWeights = {1.0f, 0.5f, 0.0f};
  a.uDominantTransforms.SetCount(3);
  a.vDominantTransforms.SetCount(3);
  a.uDominantTransforms.Mutable()[1] = TransMatrix(Point3(1, 2, 3));
  a.upEdgeVertex = {1, 2, 0};
  a.upEdgeNeighbour = {2, 0, 1};
  a.progTargetMultiplier = 2.5f;
  a.progTargetOffset = 0.125f;
  a.localUsePaint = 2;
  a.paintMaskVertexCount = 3;
  a.paintMask = {0.0f, 0.75f, 1.0f};
  a.isEnabled = 0;
  vLocalMeshData& b = *first->ProgTargs[1];
  b.targetName = L"smile_full";
  b.cacheMe = 0;
  b.useTargetIndexEquivalences = 1;
  b.targetIndexEquivalenceCount = 2;
  b.targetIndexEquivalences = {5, 3};
  b.equivalenceReserved = 9;
  vLocalMeshData& c = *second->ProgTargs[0];
  c.targetName = L"blink_cache";
  c.usePC2 = 1;
  c.doPreloadPC2 = 0;
  c.pc2FileName = L"/caches/blink.pc2";
  c.cachedVertexCount = 3;
  source.fullVertexCount = 3;
  source.vertLimitArray = {0, 2};
  source.facecToCalcSurfaceFor = {0};
  source.edgeWeightA1 = {1.0, 0.5, 0.25};
  source.edgeWeightA2 = {0.1, 0.2, 0.3};
  source.edgeWeightB2 = {-1.0, 0.0, 1.0};
  source.edgeWeightB1 = {2.0, 3.0, 4.0};

  kelvane loaded;
  ASSERT_EQ(LoadModifier(loaded, SaveModifier(source)), IO_OK);
  ExpectSameSavedModifier(source, loaded);
  // These three are not among the fields that ExpectSameSavedTarget compares. With doPreloadPC2 at
  // 0, the loaded target is expected to hold no samples.
  EXPECT_EQ(loaded.LDL[1]->ProgTargs[0]->recacheRequested, 0);
  EXPECT_EQ(loaded.LDL[1]->ProgTargs[0]->localMorphMode, -1);
  EXPECT_EQ(loaded.LDL[1]->ProgTargs[0]->pc2Samples, nullptr);

  // The host restores the target nodes through the numbering of the loaded counts.
  ASSERT_EQ(loaded.NumRefs(), 4);
  // Reference 0 is not a target, so 3 targets give 4 references. Targets are numbered through the
  // channels in turn: 1 and 2 belong to the first channel, 3 to the second, and 4 is past the end
  // and gives null.
  INode smile(L"smile"), full(L"full"), blink(L"blink");
  loaded.SetReference(1, &smile);
  loaded.SetReference(2, &full);
  loaded.SetReference(3, &blink);
  EXPECT_EQ(loaded.LDL[0]->ProgTargs[0]->targetNode, &smile);
  EXPECT_EQ(loaded.LDL[0]->ProgTargs[1]->targetNode, &full);
  EXPECT_EQ(loaded.LDL[1]->ProgTargs[0]->targetNode, &blink);
  EXPECT_EQ(loaded.GetReference(4), nullptr);
  // The nodes were declared after loaded and so are destroyed before it. Clearing the pointers
  // keeps loaded from holding dead nodes when its own destructor runs.
  for (int k = 0; k < 2; ++k) loaded.LDL[0]->ProgTargs[k]->targetNode = nullptr;
  loaded.LDL[1]->ProgTargs[0]->targetNode = nullptr;
}

std::wstring RandomString(std::mt19937& rng) {
  // Mixes ASCII, other 16-bit characters and code points that need a surrogate pair in UTF-16,
  // among them the first and the last: U+10000 is D800 DC00 and U+10FFFF is DBFF DFFF.
  static const char32_t kAlphabet[] = {U'a',      U'Z',      U'0',      U' ',          U'_',          U'/',
                                       U'\u00e9', U'\u4e2d', U'\uffee', U'\U0001F600', U'\U00010000', U'\U0010FFFF'};
  std::uniform_int_distribution<int> length(0, 12), pick(0, static_cast<int>(std::size(kAlphabet)) - 1);
  std::wstring s;
  for (int i = length(rng); i > 0; --i) {
    const char32_t cp = kAlphabet[pick(rng)];
    // Where wchar_t has 16 bits, a code point from 0x10000 up does not fit in one element and is
    // left out, so the string can be shorter than the length drawn.
    if constexpr (sizeof(wchar_t) >= 4) {
      s.push_back(static_cast<wchar_t>(cp));
    } else if (cp < 0x10000) {
      s.push_back(static_cast<wchar_t>(cp));
    }
  }
  return s;
}

// Any bit pattern, NaN and infinities included: loading must keep floats bit for bit.
float RandomFloat(std::mt19937& rng) {
  // One mt19937 draw has 32 random bits, enough for a whole float. memcpy moves the pattern
  // without converting the number.
  const uint32_t bits = rng();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

template <typename T, typename Make>
Tab<T> RandomTab(int n, Make make) {
  Tab<T> tab;
  for (int i = 0; i < n; ++i) tab.Append(make());
  return tab;
}

void FillRandomTarget(vLocalMeshData& t, std::mt19937& rng) {
  auto chance = [&rng] { return rng() % 2 == 0; };
  auto anyInt = [&rng] { return static_cast<int32_t>(rng()); };
  auto point = [&rng] { return Point3(RandomFloat(rng), RandomFloat(rng), RandomFloat(rng)); };
  auto matrix = [&rng] {
    Matrix3 m;
    for (auto& row : m.m)
      for (float& v : row) v = RandomFloat(rng);
    m.flags = rng();
    return m;
  };
  auto number = [&rng] { return RandomFloat(rng); };
  // n is 0 to 5, and each per-vertex table is then left empty or given exactly n entries. Loading
  // drops a table of any other length, which would make the round trip fail.
  const int n = static_cast<int>(rng() % 6);
  t.cachedVertexCount = n;
  t.isEnabled = anyInt();
  t.cacheMe = anyInt();
  t.targetName = RandomString(rng);
  t.useTargetIndexEquivalences = anyInt();
  t.equivalenceReserved = anyInt();
  t.progTargetOffset = RandomFloat(rng);
  t.progTargetMultiplier = RandomFloat(rng);
  t.localUsePaint = anyInt();
  t.pc2FileName = RandomString(rng);
  t.usePC2 = anyInt();
  t.doPreloadPC2 = anyInt();
  if (chance()) t.referenceCache = RandomTab<Point3>(n, point);
  if (chance()) t.upEdgeVertex = RandomTab<int32_t>(n, anyInt);
  if (chance()) t.upEdgeNeighbour = RandomTab<int32_t>(n, anyInt);
  if (chance()) t.uDominantTransforms = RandomTab<Matrix3>(n, matrix);
  if (chance()) t.vDominantTransforms = RandomTab<Matrix3>(n, matrix);
  if (chance()) t.selectionWeights = RandomTab<float>(n, number);
  t.paintMaskVertexCount = static_cast<int>(rng() % 5);
  t.paintMask = RandomTab<float>(t.paintMaskVertexCount, number);
  t.targetIndexEquivalenceCount = static_cast<int>(rng() % 4);
  t.targetIndexEquivalences = RandomTab<int32_t>(t.targetIndexEquivalenceCount, anyInt);
}

void FillRandomModifier(kelvane& m, std::mt19937& rng) {
  auto anyInt = [&rng] { return static_cast<int32_t>(rng()); };
  auto anyDouble = [&rng] {
    const uint64_t bits = (uint64_t{rng()} << 32) | rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  };
  const int channels = static_cast<int>(rng() % 5);
  for (int c = 0; c < channels; ++c) {
    kVaneLocalData* channel = AddChannel(m, static_cast<int>(rng() % 4));
    channel->channelName = RandomString(rng);
    channel->hermiteTension = RandomFloat(rng);
    channel->hermiteBias = RandomFloat(rng);
    channel->maskThroughProg = RandomFloat(rng);
    for (int t = 0; t < channel->ProgTargs.Count(); ++t) FillRandomTarget(*channel->ProgTargs[t], rng);
  }
  m.fullVertexCount = anyInt();
  m.vertLimitArray = RandomTab<int32_t>(static_cast<int>(rng() % 4), anyInt);
  m.facecToCalcSurfaceFor = RandomTab<int32_t>(static_cast<int>(rng() % 4), anyInt);
  // Gives 0, 3 or 6 entries, the same for all four tables, because loading drops weight tables of
  // unequal length.
  const int corners = 3 * static_cast<int>(rng() % 3);
  m.edgeWeightA1 = RandomTab<double>(corners, anyDouble);
  m.edgeWeightA2 = RandomTab<double>(corners, anyDouble);
  m.edgeWeightB2 = RandomTab<double>(corners, anyDouble);
  m.edgeWeightB1 = RandomTab<double>(corners, anyDouble);
  m.RecountTargetReferences();
}

TEST(PersistenceTest, RandomModifiersSurviveSaveAndLoadFieldByField) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    kelvane source;
    FillRandomModifier(source, rng);
    const Bytes bytes = SaveModifier(source);
    kelvane loaded;
    ASSERT_EQ(LoadModifier(loaded, bytes), IO_OK);
    ExpectSameSavedModifier(source, loaded);
    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(SaveModifier(loaded), bytes);
  }
}

// ---- Loading rules --------------------------------------------------------------------

TEST(PersistenceTest, ChannelChunksBeforeTheReferenceCountsLoadDefaultChannels) {
  // A channel body is read only once 0x1150 has been seen. Without it, or with it too late, 0x1050
  // still creates both channels, but they keep their default name and no targets, and the load
  // succeeds.
  for (bool countsAfter : {true, false}) {
    SCOPED_TRACE(countsAfter ? "counts after the channels" : "no counts");
    ISave s;
    Int(s, 0x1050, 2);
    for (USHORT id : {USHORT(0x4000), USHORT(0x4001)}) {
      s.BeginChunk(id);
      Int(s, 0x2110, 1);
      String(s, 0x2120, L"Named");
      s.BeginChunk(0x8000);
      String(s, 0x6001, L"target");
      s.EndChunk();
      s.EndChunk();
    }
    if (countsAfter) {
      // These late counts claim one target for each channel, but the loaded channels have none, so
      // numTargetRefs must end as 0.
      const int32_t counts[2] = {1, 1};
      Raw(s, 0x1150, counts, sizeof counts);
    }
    kelvane m;
    ASSERT_EQ(LoadModifier(m, s.Bytes()), IO_OK);
    ASSERT_EQ(m.LDL.Count(), 2);
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(m.LDL[c]->channelName.str(), L"Vacant");
      EXPECT_EQ(m.LDL[c]->ProgTargs.Count(), 0);
    }
    ExpectConsistent(m);
    EXPECT_EQ(m.numTargetRefs, 0);
  }
}

// A modifier stream with one channel holding one target whose chunks `target` writes.
template <typename WriteTarget>
Bytes OneTargetStream(WriteTarget target) {
  // The order is part of the stream's meaning: 0x1050 creates the channel, 0x1150 lets its body be
  // read, and 0x2110 sets the number of targets before chunk 0x8000 arrives. The callback must
  // write ids for position 0, such as 0x6001 for the name.
  ISave s;
  Int(s, 0x1050, 1);
  Int(s, 0x1140, 1);
  Int(s, 0x1150, 1);
  s.BeginChunk(0x4000);
  Int(s, 0x2110, 1);
  s.BeginChunk(0x8000);
  target(s);
  s.EndChunk();
  s.EndChunk();
  return s.Bytes();
}

TEST(PersistenceTest, AnnouncedVertexCountDecidesHowManyPointsLoad) {
  const Bytes bytes = OneTargetStream([](ISave& s) {
    // Five points of three 4-byte floats fill the 60 bytes exactly, and the last point takes
    // floats 12 to 14.
    Int(s, 0x6010, 5);
    std::vector<float> coords(15);
    for (size_t i = 0; i < coords.size(); ++i) coords[i] = static_cast<float>(i);
    Raw(s, 0x6020, coords.data(), 60);
  });
  kelvane m;
  ASSERT_EQ(LoadModifier(m, bytes), IO_OK);
  const vLocalMeshData& target = *m.LDL[0]->ProgTargs[0];
  ASSERT_EQ(target.referenceCache.Count(), 5);
  EXPECT_EQ(target.referenceCache[4], Point3(12, 13, 14));
  ExpectConsistent(m);
}

// One corrupt modifier stream and what loading it must give.
struct CorruptCase {
  const char* name;
  Bytes bytes;
  IOResult result;
  // A plain function pointer, so the lambdas in the table cannot capture anything and see only the
  // modifier. After IO_ERROR they check what was loaded before the error.
  void (*check)(const kelvane&);
};

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

template <typename Write>
Bytes Stream(Write write) {
  ISave s;
  write(s);
  return s.Bytes();
}

const vLocalMeshData& Target0(const kelvane& m) { return *m.LDL[0]->ProgTargs[0]; }

std::vector<CorruptCase> CorruptModifierStreams() {
  // The multiplier 3 differs from the default 1, so a target that was read by mistake would show.
  const Bytes validTarget = OneTargetStream([](ISave& s) { Float(s, 0x6070, 3.0f); });
  Bytes pastParent = validTarget;
  // Three 10-byte chunks, the channel header and its 10-byte target count come first: the
  // target chunk's header is at byte 46. Make it claim one byte more than its channel holds.
  constexpr size_t kTargetHeader = 46;
  // Ids are stored low byte first, so byte 47 is the high byte of 0x8000. This fails if a change
  // to OneTargetStream moves the header.
  EXPECT_EQ(pastParent.at(kTargetHeader + 1), 0x80);
  // The length starts two bytes into the header and counts the header itself: 6 + 10 = 16 becomes
  // 17, while the channel has only 16 bytes left.
  pastParent.at(kTargetHeader + 2) = static_cast<uint8_t>(pastParent.at(kTargetHeader + 2) + 1);
  // In the literal byte lists a header is a 2-byte id and a 4-byte length that includes those six
  // bytes. The top bit of the length marks a chunk that holds chunks, so 12, 0, 0, 0x80 is a
  // container of 12 bytes. The child in that one claims 0xFF bytes where only 6 remain, which ends
  // the load with IO_ERROR.
  return {
      {"empty stream", {}, IO_OK, [](const kelvane& m) { EXPECT_EQ(m.LDL.Count(), 0); }},
      {"header cut short", {0x40, 0x10, 10}, IO_ERROR, [](const kelvane& m) { EXPECT_EQ(m.LDL.Count(), 0); }},
      {"zero-length chunk after a valid one", Concat(Stream([](ISave& s) { Int(s, 0x1040, 8); }), {0x50, 0x10, 0, 0, 0, 0}),
       IO_ERROR, [](const kelvane& m) { EXPECT_EQ(m.fullVertexCount, 8); }},
      {"huge channel count", Stream([](ISave& s) { Int(s, 0x1050, 0x7FFFFFFF); }), IO_OK,
       [](const kelvane& m) { EXPECT_EQ(m.LDL.Count(), 0); }},
      {"negative channel count", Stream([](ISave& s) { Int(s, 0x1050, -4); }), IO_OK,
       [](const kelvane& m) { EXPECT_EQ(m.LDL.Count(), 0); }},
      {"short channel count", Stream([](ISave& s) { Zeros(s, 0x1050, 3); }), IO_OK,
       [](const kelvane& m) { EXPECT_EQ(m.LDL.Count(), 0); }},
      {"reference counts shorter than the channels", Stream([](ISave& s) {
         // Two channels need 8 bytes of counts and get 4, so the list is not used. Both channels
         // still exist, and the claimed total of 9 gives way to the real 0.
         Int(s, 0x1050, 2);
         Int(s, 0x1140, 9);
         Int(s, 0x1150, 5);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(m.LDL.Count(), 2);
         EXPECT_EQ(m.numTargetRefs, 0);
       }},
      {"reference counts that disagree with the targets", Stream([](ISave& s) {
         // The stream gives three different totals: 5, 3 and 1. The channel's own 0x2110 decides,
         // and both reference fields follow the targets that exist.
         Int(s, 0x1050, 1);
         Int(s, 0x1140, 5);
         Int(s, 0x1150, 3);
         s.BeginChunk(0x4000);
         Int(s, 0x2110, 1);
         s.EndChunk();
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(m.numTargetRefs, 1);
         EXPECT_EQ(m.targetRefCounts, Tab<int32_t>{1});
       }},
      {"huge target count", Stream([](ISave& s) {
         Int(s, 0x1050, 1);
         Int(s, 0x1150, 0);
         s.BeginChunk(0x4000);
         Int(s, 0x2110, 1 << 30);
         s.EndChunk();
       }),
       IO_OK, [](const kelvane& m) { EXPECT_EQ(m.LDL[0]->ProgTargs.Count(), 0); }},
      {"channel name of odd length stops the load", Stream([](ISave& s) {
         Int(s, 0x1050, 2);
         Zeros(s, 0x1150, 8);
         s.BeginChunk(0x4000);
         // Three bytes are not a whole number of 16-bit units. In a channel name this ends the
         // whole load, so the second channel keeps its default name.
         Zeros(s, 0x2120, 3);
         s.EndChunk();
         s.BeginChunk(0x4001);
         String(s, 0x2120, L"never read");
         s.EndChunk();
       }),
       IO_ERROR,
       [](const kelvane& m) {
         ASSERT_EQ(m.LDL.Count(), 2);
         EXPECT_EQ(m.LDL[1]->channelName.str(), L"Vacant");
       }},
      {"unterminated target name ends only that target", OneTargetStream([](ISave& s) {
         // No zero unit closes the name, so reading of this target stops there. The multiplier 4
         // after it is not applied and the default 1 stays, but the load succeeds, unlike with a
         // bad channel name.
         const uint16_t units[2] = {'a', 'b'};
         Raw(s, 0x6001, units, sizeof units);
         Float(s, 0x6070, 4.0f);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(Target0(m).targetName.str(), L"NoTargets");
         EXPECT_EQ(Target0(m).progTargetMultiplier, 1.0f);
       }},
      {"target name with an unpaired surrogate", OneTargetStream([](ISave& s) {
         // 0xDC00 is the second half of a surrogate pair with no first half before it, so the text
         // is not valid UTF-16 and the default name stays.
         const uint16_t units[2] = {0xDC00, 0};
         Raw(s, 0x6001, units, sizeof units);
       }),
       IO_OK, [](const kelvane& m) { EXPECT_EQ(Target0(m).targetName.str(), L"NoTargets"); }},
      {"points chunk shorter than the vertex count", OneTargetStream([](ISave& s) {
         // Five points need 5 * 12 = 60 bytes. With 59 the whole table is dropped, not cut to four
         // points, and reading goes on: the 20 bytes of weights load as five floats.
         Int(s, 0x6010, 5);
         Zeros(s, 0x6020, 59);
         Zeros(s, 0x6050, 20);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(Target0(m).cachedVertexCount, 5);
         EXPECT_EQ(Target0(m).referenceCache.Count(), 0);
         EXPECT_EQ(Target0(m).selectionWeights.Count(), 5);
       }},
      {"vertex count after its tables", OneTargetStream([](ISave& s) {
         // The count is still 0 when the points arrive, so they are dropped, and the count that
         // follows does not bring them back.
         Zeros(s, 0x6020, 60);
         Int(s, 0x6010, 5);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(Target0(m).cachedVertexCount, 5);
         EXPECT_EQ(Target0(m).referenceCache.Count(), 0);
       }},
      {"vertex count repeated with another value", OneTargetStream([](ISave& s) {
         // Two points match the first count. Once the count becomes 3 they no longer fit, so the
         // table must end empty to keep the rule of no entries or one per vertex.
         Int(s, 0x6010, 2);
         Zeros(s, 0x6020, 24);
         Int(s, 0x6010, 3);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(Target0(m).cachedVertexCount, 3);
         EXPECT_EQ(Target0(m).referenceCache.Count(), 0);
       }},
      {"negative vertex count", OneTargetStream([](ISave& s) {
         Int(s, 0x6010, -7);
         Zeros(s, 0x6020, 60);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(Target0(m).cachedVertexCount, 0);
         EXPECT_EQ(Target0(m).referenceCache.Count(), 0);
       }},
      {"vertex count whose byte size overflows", OneTargetStream([](ISave& s) {
         // At 52 bytes a matrix, this count asks for 111,669,149,644 bytes, more than 32 bits can
         // hold. The two matrices present must not pass as a match.
         Int(s, 0x6010, 0x7FFFFFFF);
         Zeros(s, 0x6030, 104);
       }),
       IO_OK, [](const kelvane& m) { EXPECT_EQ(Target0(m).uDominantTransforms.Count(), 0); }},
      {"paint mask shorter than its count", OneTargetStream([](ISave& s) {
         // Four floats need 16 bytes and only 8 are there. The count is reset along with the list,
         // since the two must agree.
         Int(s, 0x6100, 4);
         Zeros(s, 0x6090, 8);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(Target0(m).paintMaskVertexCount, 0);
         EXPECT_EQ(Target0(m).paintMask.Count(), 0);
       }},
      {"paint mask count without its list", OneTargetStream([](ISave& s) { Int(s, 0x6100, 4); }), IO_OK,
       [](const kelvane& m) { EXPECT_EQ(Target0(m).paintMaskVertexCount, 0); }},
      {"negative equivalence count", OneTargetStream([](ISave& s) {
         Int(s, 0x6155, -3);
         Zeros(s, 0x6170, 12);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(Target0(m).targetIndexEquivalenceCount, 0);
         EXPECT_EQ(Target0(m).targetIndexEquivalences.Count(), 0);
       }},
      {"NaN multiplier is kept as read",
       OneTargetStream([](ISave& s) { Float(s, 0x6070, std::numeric_limits<float>::quiet_NaN()); }), IO_OK,
       [](const kelvane& m) { EXPECT_TRUE(std::isnan(Target0(m).progTargetMultiplier)); }},
      {"target chunk beyond the target count is skipped", Stream([](ISave& s) {
         // With one target, only position 0 exists. The chunk for position 1 is passed over, and
         // its name must not land in target 0.
         Int(s, 0x1050, 1);
         Int(s, 0x1150, 1);
         s.BeginChunk(0x4000);
         Int(s, 0x2110, 1);
         s.BeginChunk(0x8001);
         String(s, 0x6002, L"second");
         s.EndChunk();
         s.EndChunk();
       }),
       IO_OK, [](const kelvane& m) { EXPECT_EQ(Target0(m).targetName.str(), L"NoTargets"); }},
      {"target ids of another position are skipped", OneTargetStream([](ISave& s) { String(s, 0x6002, L"for position one"); }),
       IO_OK, [](const kelvane& m) { EXPECT_EQ(Target0(m).targetName.str(), L"NoTargets"); }},
      {"target chunk running past its channel", pastParent, IO_ERROR,
       [](const kelvane& m) { EXPECT_EQ(Target0(m).progTargetMultiplier, 1.0f); }},
      {"channel chunk repeated with a broken body",
       Concat(OneTargetStream([](ISave&) {}), {0x00, 0x40, 12, 0, 0, 0x80, 0x10, 0x21, 0xFF, 0, 0, 0}), IO_ERROR,
       [](const kelvane& m) { EXPECT_EQ(m.LDL[0]->ProgTargs.Count(), 1); }},
      {"edge weights of different lengths", Stream([](ISave& s) {
         // Two doubles need 16 bytes and the third table has 15. One bad table empties all four,
         // because their lengths must stay equal.
         Int(s, 0x1155, 2);
         Zeros(s, 0x1160, 16);
         Zeros(s, 0x1170, 16);
         Zeros(s, 0x1180, 15);
         Zeros(s, 0x1190, 16);
       }),
       IO_OK, [](const kelvane& m) { EXPECT_EQ(m.edgeWeightA1.Count(), 0); }},
      {"limit array shorter than its count", Stream([](ISave& s) {
         // Three ints need 12 bytes, so the 8-byte limit array stays empty. The face list has its
         // own count and still loads its one value.
         Int(s, 0x1200, 3);
         Zeros(s, 0x1210, 8);
         Int(s, 0x1220, 1);
         Int(s, 0x1230, 6);
       }),
       IO_OK,
       [](const kelvane& m) {
         EXPECT_EQ(m.vertLimitArray.Count(), 0);
         EXPECT_EQ(m.facecToCalcSurfaceFor, Tab<int32_t>{6});
       }},
      {"unknown chunks nested deep are skipped",
       Concat(Stream([](ISave& s) {
                // Each chunk opens inside the one before. The 0x1040 chunk after them loads only
                // if the skip ends exactly where the outermost chunk does.
                for (int i = 0; i < 60; ++i) s.BeginChunk(0x3000);
                for (int i = 0; i < 60; ++i) s.EndChunk();
              }),
              Stream([](ISave& s) { Int(s, 0x1040, 4); })),
       IO_OK, [](const kelvane& m) { EXPECT_EQ(m.fullVertexCount, 4); }},
  };
}

TEST(PersistenceTest, CorruptStreamsLoadToTheirDefinedResult) {
  for (const CorruptCase& c : CorruptModifierStreams()) {
    SCOPED_TRACE(c.name);
    kelvane m;
    EXPECT_EQ(LoadModifier(m, c.bytes), c.result);
    ExpectConsistent(m);
    c.check(m);
  }
}

// Streams the fuzzer found that once broke a loaded modifier: each must load consistent and
// save to bytes that load and save back unchanged.
TEST(PersistenceTest, FuzzFoundStreamsLoadConsistently) {
  // From the source tree: __FILE__ is relative to the build folder, not to where ctest runs.
  const auto dir = std::filesystem::path(KELVANE_SOURCE_DIR) / "tests" / "model" / "fixtures";
  int streams = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".bin") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++streams;
    auto input = ReadStreamFile(entry.path());
    ASSERT_TRUE(input.has_value());
    kelvane m;
    // The result is not checked: such a stream may load in full or stop at an error, and either
    // way the modifier must be consistent.
    m.Load(&*input);
    ExpectConsistent(m);
    // The first save can differ from the input, which may hold chunks that loading skips or drops.
    // Only what the modifier itself writes has to come back byte for byte.
    const Bytes saved = SaveModifier(m);
    kelvane again;
    ASSERT_EQ(LoadModifier(again, saved), IO_OK);
    EXPECT_EQ(SaveModifier(again), saved);
  }
  EXPECT_GE(streams, 1);
}

// ---- Local data -----------------------------------------------------------------------

TEST(PersistenceTest, LocalDataWithoutPositionsWritesNothingAndClearsTheFlag) {
  kelvane m;
  m.evaluatedFlag = 1;
  vLocalMeshData record;
  record.cachedVertexCount = 4;
  // Weights alone are not enough to have anything written; without points in referenceCache the
  // stream stays empty.
  record.selectionWeights = {1, 1, 1, 1};
  ISave s;
  EXPECT_EQ(m.SaveLocalData(&s, &record), IO_OK);
  EXPECT_TRUE(s.Bytes().empty());
  EXPECT_EQ(m.evaluatedFlag, 0);
}

// Tables saved alike load into one storage; the saved bytes hold both tables as before.
TEST(PersistenceTest, AlikeTransformTablesLoadIntoOneStorage) {
  for (bool alike : {true, false}) {
    kelvane m;
    vLocalMeshData record;
    record.cachedVertexCount = 2;
    record.referenceCache = {Point3(0, 0, 0), Point3(1, 0, 0)};
    record.uDominantTransforms = {RotateZMatrix(0.5f), TransMatrix(Point3(1, 2, 3))};
    record.vDominantTransforms = record.uDominantTransforms;
    // The copy shares storage with u until Mutable detaches it, so this edit leaves u as it was.
    if (!alike) record.vDominantTransforms.Mutable()[1] = RotateXMatrix(0.25f);
    ISave s;
    ASSERT_EQ(m.SaveLocalData(&s, &record), IO_OK);
    // Sharing does not show in the stream: v is written as 0x1030 in both cases, and equal tables
    // are joined again on load.
    EXPECT_EQ(IdsOf(ChunksAt(s.Bytes(), {})), (std::vector<USHORT>{0x1000, 0x1010, 0x1020, 0x1030})) << alike;
    ILoad l(s.Bytes());
    LocalModData* out = nullptr;
    ASSERT_EQ(m.LoadLocalData(&l, &out), IO_OK);
    // LoadLocalData hands back a record through a base pointer, and the unique_ptr frees it. A
    // record of another type would make the cast null, which the next check catches.
    std::unique_ptr<vLocalMeshData> loaded(dynamic_cast<vLocalMeshData*>(out));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(SameBits(loaded->uDominantTransforms, record.uDominantTransforms)) << alike;
    EXPECT_TRUE(SameBits(loaded->vDominantTransforms, record.vDominantTransforms)) << alike;
    EXPECT_EQ(loaded->vDominantTransforms.SharesStorageWith(loaded->uDominantTransforms), alike);
  }
}

TEST(PersistenceTest, LocalDataRoundTripsAndRefreshesTheModifierCopy) {
  std::mt19937 rng(7);
  kelvane m;
  m.evaluatedFlag = 1;
  vLocalMeshData record;
  record.cachedVertexCount = 4;
  record.referenceCache = RandomTab<Point3>(4, [&rng] { return Point3(RandomFloat(rng), 0, 1); });
  record.uDominantTransforms.SetCount(4);
  record.uDominantTransforms.Mutable()[2] = RotateZMatrix(0.5f);
  record.selectionWeights = {0.0f, 0.25f, 0.5f, 1.0f};
  record.upEdgeVertex = {1, 2, 3, 0};  // not saved: rebuilt by its algorithm
  ISave s;
  ASSERT_EQ(m.SaveLocalData(&s, &record), IO_OK);
  EXPECT_EQ(m.evaluatedFlag, 1);
  EXPECT_EQ(IdsOf(ChunksAt(s.Bytes(), {})), (std::vector<USHORT>{0x1000, 0x1010, 0x1020, 0x1120}));

  ILoad l(s.Bytes());
  LocalModData* out = nullptr;
  ASSERT_EQ(m.LoadLocalData(&l, &out), IO_OK);
  std::unique_ptr<vLocalMeshData> loaded(dynamic_cast<vLocalMeshData*>(out));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->cachedVertexCount, 4);
  EXPECT_TRUE(SameBits(loaded->referenceCache, record.referenceCache));
  EXPECT_TRUE(SameBits(loaded->uDominantTransforms, record.uDominantTransforms));
  EXPECT_TRUE(loaded->vDominantTransforms.empty());
  EXPECT_TRUE(SameBits(loaded->selectionWeights, record.selectionWeights));
  EXPECT_TRUE(loaded->upEdgeVertex.empty());
  // The modifier keeps a record of its own, but its transform table shares storage with the loaded
  // one until either is changed.
  EXPECT_TRUE(m.modifierReferenceCopy->uDominantTransforms.SharesStorageWith(loaded->uDominantTransforms));
  ASSERT_NE(m.modifierReferenceCopy, nullptr);
  EXPECT_NE(m.modifierReferenceCopy.get(), loaded.get());
  EXPECT_TRUE(SameBits(m.modifierReferenceCopy->referenceCache, record.referenceCache));
  EXPECT_EQ(m.modifierReferenceCopy->cachedVertexCount, 4);
}

TEST(PersistenceTest, CorruptLocalDataGivesAConsistentRecord) {
  struct LocalCase {
    const char* name;
    Bytes bytes;
    IOResult result;
    int count;
    // Expected length of referenceCache, in the loaded record and in the modifier's copy alike.
    int points;
  };
  const std::vector<LocalCase> cases = {
      {"empty stream", {}, IO_OK, 0, 0},
      {"points shorter than the count", Stream([](ISave& s) {
         Int(s, 0x1000, 3);
         Zeros(s, 0x1010, 24);
       }),
       IO_OK, 3, 0},
      {"points before the count", Stream([](ISave& s) {
         Zeros(s, 0x1010, 36);
         Int(s, 0x1000, 3);
       }),
       IO_OK, 3, 0},
      {"negative count", Stream([](ISave& s) {
         Int(s, 0x1000, -1);
         Zeros(s, 0x1010, 36);
       }),
       IO_OK, 0, 0},
      {"huge count", Stream([](ISave& s) {
         // 2^30 matrices of 52 bytes come to 13 * 2^32 bytes, which would wrap to 0 in 32 bits and
         // make any chunk look long enough. The table must stay empty, while the count is kept as
         // read.
         Int(s, 0x1000, 0x40000000);
         Zeros(s, 0x1020, 52);
       }),
       IO_OK, 0x40000000, 0},
      {"broken framing after the points",
       Concat(Stream([](ISave& s) {
                // The point is read before the error. The bytes after it open a 0x1020 chunk that
                // claims 255 bytes where only its 6-byte header is left, so the load fails with
                // the count and the point in place.
                Int(s, 0x1000, 1);
                Zeros(s, 0x1010, 12);
              }),
              {0x20, 0x10, 0xFF, 0, 0, 0}),
       IO_ERROR, 1, 1},
  };
  for (const LocalCase& c : cases) {
    SCOPED_TRACE(c.name);
    kelvane m;
    ILoad l(c.bytes);
    LocalModData* out = nullptr;
    EXPECT_EQ(m.LoadLocalData(&l, &out), c.result);
    std::unique_ptr<vLocalMeshData> loaded(dynamic_cast<vLocalMeshData*>(out));
    // Even a failed load must hand out a record, which this test then owns.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->cachedVertexCount, c.count);
    EXPECT_EQ(loaded->referenceCache.Count(), c.points);
    EXPECT_TRUE(loaded->uDominantTransforms.empty());
    ASSERT_NE(m.modifierReferenceCopy, nullptr);
    EXPECT_EQ(m.modifierReferenceCopy->referenceCache.Count(), c.points);
  }
}

}  // namespace
