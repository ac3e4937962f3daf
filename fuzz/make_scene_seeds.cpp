// Writes the seed corpus of the scene-stream harnesses by saving modifiers and reference
// records built in code: <out>/modifier_load/*.bin and <out>/local_data_load/*.bin.
// Usage: kelvane_fuzz_seeds <corpus folder>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/isave.h"
#include "host/stream_file.h"
#include "model/kelvane.h"

namespace {

// The returned channel belongs to m.LDL, so it must not be used after m is gone. With targets 0
// the channel stays empty.
kVaneLocalData* AddChannel(kelvane& m, const wchar_t* name, int targets) {
  kVaneLocalData* channel = m.LDL.Append(std::make_unique<kVaneLocalData>());
  channel->channelName = name;
  for (int t = 0; t < targets; ++t) channel->ProgTargs.Append(std::make_unique<vLocalMeshData>());
  // Recounted after the targets are appended, so that the count includes them.
  m.RecountTargetReferences();
  return channel;
}

// A cached shape of n vertices with its selection weights and transforms.
void CacheShape(vLocalMeshData& r, int n, float lift) {
  r.cachedVertexCount = n;
  r.referenceCache.SetCount(n);
  r.selectionWeights.SetCount(n);
  r.uDominantTransforms.SetCount(n);
  r.vDominantTransforms.SetCount(n);
  // With n 4 and lift 0.5 the positions are (0, 0, 0.5), (1, 1, 0.5), (2, 0, 0.5) and (3, 1, 0.5),
  // and the weights 1, 1/2, 1/3 and 1/4. The v transforms are sized but not filled here.
  for (int i = 0; i < n; ++i) {
    r.referenceCache.Mutable()[i] = Point3(static_cast<float>(i), static_cast<float>(i % 2), lift);
    r.selectionWeights.Mutable()[i] = 1.0f / static_cast<float>(i + 1);
    r.uDominantTransforms.Mutable()[i] = TransMatrix(Point3(0, 0, -lift));
  }
}

bool Write(const ISave& stream, const std::filesystem::path& path) {
  if (WriteStreamFile(stream, path) == IO_OK) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

bool WriteModifier(kelvane& m, const std::filesystem::path& path) {
  ISave s;
  m.Save(&s);
  return Write(s, path);
}

// Each block builds its own modifier, so nothing carries over between seeds. A failed write clears
// ok, but the remaining seeds are still attempted.
bool WriteModifierSeeds(const std::filesystem::path& dir) {
  bool ok = true;
  {
    kelvane m;
    ok &= WriteModifier(m, dir / "no_channels.bin");
  }
  {
    kelvane m;
    vLocalMeshData& t = *AddChannel(m, L"Smile", 1)->ProgTargs[0];
    t.targetName = L"smile";
    CacheShape(t, 4, 0.5f);
    // The two tables walk a ring of four vertices in opposite directions: vertex 0 has 1 and 3,
    // vertex 3 has 0 and 2. Each has one entry per cached vertex.
    t.upEdgeVertex = {1, 2, 3, 0};
    t.upEdgeNeighbour = {3, 0, 1, 2};
    ok &= WriteModifier(m, dir / "one_target.bin");
  }
  {
    kelvane m;
    // The last character lies beyond 16 bits, so it takes two units where wchar_t is 16 bits wide
    // and one where it is 32.
    kVaneLocalData* first = AddChannel(m, L"Brow \U0001F600", 2);
    first->hermiteTension = 0.5f;
    first->hermiteBias = -0.25f;
    CacheShape(*first->ProgTargs[0], 3, 0.25f);
    CacheShape(*first->ProgTargs[1], 3, 1.0f);
    // The count matches both the three mask entries and the three cached vertices.
    first->ProgTargs[1]->paintMaskVertexCount = 3;
    first->ProgTargs[1]->paintMask = {0.0f, 0.5f, 1.0f};
    first->ProgTargs[1]->localUsePaint = 1;
    vLocalMeshData& cache = *AddChannel(m, L"Blink", 1)->ProgTargs[0];
    cache.usePC2 = 1;
    cache.pc2FileName = L"caches/blink.pc2";
    // This target gets a vertex count and a file name but no positions, unlike the two targets of
    // the first channel.
    cache.cachedVertexCount = 3;
    cache.useTargetIndexEquivalences = 1;
    // Must equal the number of entries in the list below, here 2.
    cache.targetIndexEquivalenceCount = 2;
    cache.targetIndexEquivalences = {2, 0};
    m.fullVertexCount = 3;
    m.vertLimitArray = {0, 2};
    m.facecToCalcSurfaceFor = {0};
    // Three entries per table are the three corners of the single listed face, the size
    // NeedsRefill expects for a face list of one.
    m.edgeWeightA1 = m.edgeWeightA2 = m.edgeWeightB2 = m.edgeWeightB1 = Tab<double>{1.0, 0.5, 0.25};
    ok &= WriteModifier(m, dir / "two_channels.bin");
  }
  {
    kelvane m;
    kVaneLocalData* channel = AddChannel(m, L"Vacant", 4);
    // The multipliers 0, 1, 2 and 3 make the otherwise equal targets distinguishable by position.
    for (int t = 0; t < 4; ++t) channel->ProgTargs[t]->progTargetMultiplier = static_cast<float>(t);
    // A channel with an empty name and no targets, placed last in the stream.
    AddChannel(m, L"", 0);
    ok &= WriteModifier(m, dir / "four_targets.bin");
  }
  return ok;
}

bool WriteLocalDataSeeds(const std::filesystem::path& dir) {
  kelvane m;
  bool ok = true;
  {
    vLocalMeshData r;
    CacheShape(r, 5, 0.0f);
    ISave s;
    m.SaveLocalData(&s, &r);
    ok &= Write(s, dir / "full_record.bin");
  }
  {
    // Positions without weights or transforms, where the record above has them all.
    vLocalMeshData r;
    r.cachedVertexCount = 2;
    r.referenceCache = {Point3(1, 2, 3), Point3(4, 5, 6)};
    ISave s;
    m.SaveLocalData(&s, &r);
    ok &= Write(s, dir / "positions_only.bin");
  }
  return ok;
}

}  // namespace

// Exits with 0 when all seeds were written, 1 when a write failed and 2 on a wrong argument count.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  // Passing ec keeps create_directories from throwing; a folder that already exists is no error.
  std::filesystem::create_directories(root / "modifier_load", ec);
  std::filesystem::create_directories(root / "local_data_load", ec);
  // The local-data seeds are written only if every modifier seed was.
  const bool ok = WriteModifierSeeds(root / "modifier_load") && WriteLocalDataSeeds(root / "local_data_load");
  return ok ? 0 : 1;
}
