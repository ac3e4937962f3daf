// Saving and loading the modifier with the scene, and one instance's reference record
// with its local data.
#include <memory>

#include "host/chunk_framing.h"
#include "host/iload.h"
#include "host/isave.h"
#include "model/channel_persistence.h"
#include "model/chunk_values.h"
#include "model/kelvane.h"
#include "model/scene_chunk_ids.h"
#include "model/target_persistence.h"

using namespace scene_chunk;

IOResult kelvane::Save(ISave* isave) {
  if (const IOResult r = Modifier::Save(isave); r != IO_OK) return r;
  WriteValueChunk(isave, kFullVertexCount, fullVertexCount);
  WriteValueChunk(isave, kChannelCount, static_cast<int32_t>(LDL.Count()));
  WriteValueChunk(isave, kNumTargetRefs, numTargetRefs);
  if (!targetRefCounts.empty()) WriteListChunk(isave, kTargetRefCounts, targetRefCounts);
  WriteValueChunk(isave, kEdgeWeightCount, static_cast<int32_t>(edgeWeightA1.Count()));
  WriteValueChunk(isave, kVertLimitCount, static_cast<int32_t>(vertLimitArray.Count()));
  WriteValueChunk(isave, kFaceListCount, static_cast<int32_t>(facecToCalcSurfaceFor.Count()));
  if (!vertLimitArray.empty()) WriteListChunk(isave, kVertLimitArray, vertLimitArray);
  if (!facecToCalcSurfaceFor.empty()) WriteListChunk(isave, kFaceList, facecToCalcSurfaceFor);
  if (!edgeWeightA1.empty()) WriteListChunk(isave, kEdgeWeightA1, edgeWeightA1);
  if (!edgeWeightA2.empty()) WriteListChunk(isave, kEdgeWeightA2, edgeWeightA2);
  if (!edgeWeightB2.empty()) WriteListChunk(isave, kEdgeWeightB2, edgeWeightB2);
  if (!edgeWeightB1.empty()) WriteListChunk(isave, kEdgeWeightB1, edgeWeightB1);
  for (int c = 0; c < LDL.Count(); ++c) {
    isave->BeginChunk(Offset(kChannelBase, c));
    SaveChannel(isave, *LDL[c]);
    isave->EndChunk();
  }
  return IO_OK;
}

namespace {
// What the top level has read so far that later chunks depend on.
struct ModifierLoadState {
  int32_t announcedChannels = 0;
  bool referenceCountsSeen = false;
  int32_t edgeWeightCount = 0;
  int32_t vertLimitCount = 0;
  int32_t faceListCount = 0;
};

// Every saved channel is at least a chunk header in the stream, so a channel count the
// stream cannot hold is corrupt and creates no channels.
bool StreamCanHold(int32_t channels, const ILoad& iload) {
  return static_cast<uint64_t>(channels) <= iload.StreamLength() / kChunkHeaderBytes;
}

void ReadChannelCount(ILoad* iload, kelvane& m, ModifierLoadState& state) {
  int32_t n = 0;
  if (!ReadValue(iload, n)) return;
  if (n >= 1 && !StreamCanHold(n, *iload)) return;
  state.announcedChannels = n;
  if (n < 1) return;
  m.LDL.Clear();
  m.LDL.GrowTo(n, [] { return std::make_unique<kVaneLocalData>(); });
}

// The channel of a top-level chunk id, or nullptr when the chunk is not a channel that
// may load now (beyond the announced count, or before the reference counts).
kVaneLocalData* ChannelOfChunk(USHORT id, const kelvane& m, const ModifierLoadState& state) {
  if (id < kChannelBase || !state.referenceCountsSeen) return nullptr;
  const int c = id - kChannelBase;
  if (c >= state.announcedChannels || !m.LDL.InRange(c)) return nullptr;
  return m.LDL[c];
}

// Loads one top-level chunk. Returns the error of a channel that fails to load.
IOResult LoadModifierChunk(ILoad* iload, kelvane& m, ModifierLoadState& state) {
  switch (iload->CurChunkID()) {
    case kFullVertexCount: ReadValue(iload, m.fullVertexCount); break;
    case kChannelCount: ReadChannelCount(iload, m, state); break;
    case kNumTargetRefs: ReadValue(iload, m.numTargetRefs); break;
    case kTargetRefCounts:
      if (state.announcedChannels != 0) ReadList(iload, state.announcedChannels, m.targetRefCounts);
      state.referenceCountsSeen = true;
      break;
    case kEdgeWeightCount: ReadValue(iload, state.edgeWeightCount); break;
    case kVertLimitCount: ReadValue(iload, state.vertLimitCount); break;
    case kFaceListCount: ReadValue(iload, state.faceListCount); break;
    case kVertLimitArray: ReadList(iload, state.vertLimitCount, m.vertLimitArray); break;
    case kFaceList: ReadList(iload, state.faceListCount, m.facecToCalcSurfaceFor); break;
    case kEdgeWeightA1: ReadList(iload, state.edgeWeightCount, m.edgeWeightA1); break;
    case kEdgeWeightA2: ReadList(iload, state.edgeWeightCount, m.edgeWeightA2); break;
    case kEdgeWeightB2: ReadList(iload, state.edgeWeightCount, m.edgeWeightB2); break;
    case kEdgeWeightB1: ReadList(iload, state.edgeWeightCount, m.edgeWeightB1); break;
    default:
      if (kVaneLocalData* channel = ChannelOfChunk(iload->CurChunkID(), m, state)) return LoadChannel(iload, *channel);
      break;  // unknown chunks are skipped
  }
  return IO_OK;
}

bool TargetReferencesAgree(const kelvane& m) {
  if (m.targetRefCounts.Count() != m.LDL.Count()) return false;
  int64_t total = 0;
  for (int c = 0; c < m.LDL.Count(); ++c) {
    if (m.targetRefCounts[c] != m.LDL[c]->ProgTargs.Count()) return false;
    total += m.targetRefCounts[c];
  }
  return total == m.numTargetRefs;
}

// A stream may announce counts its lists do not bear out; the lists decide.
void RepairLoadedModifier(kelvane& m) {
  if (!TargetReferencesAgree(m)) m.RecountTargetReferences();
  const int n = m.edgeWeightA1.Count();
  if (m.edgeWeightA2.Count() != n || m.edgeWeightB2.Count() != n || m.edgeWeightB1.Count() != n) {
    // A cache of the default surface algorithm: an empty one is rebuilt at the next evaluation.
    m.edgeWeightA1.ZeroCount();
    m.edgeWeightA2.ZeroCount();
    m.edgeWeightB2.ZeroCount();
    m.edgeWeightB1.ZeroCount();
  }
}
}  // namespace

IOResult kelvane::Load(ILoad* iload) {
  if (const IOResult r = Modifier::Load(iload); r != IO_OK) return r;
  ModifierLoadState state;
  IOResult result = IO_OK;
  IOResult r;
  while ((r = iload->OpenChunk()) == IO_OK) {
    result = LoadModifierChunk(iload, *this, state);
    iload->CloseChunk();
    if (result != IO_OK) break;
  }
  if (r == IO_ERROR) result = IO_ERROR;
  RepairLoadedModifier(*this);
  return result;
}

IOResult kelvane::SaveLocalData(ISave* isave, LocalModData* ld) {
  const auto* record = dynamic_cast<const vLocalMeshData*>(ld);
  if (!record || record->referenceCache.empty()) {
    evaluatedFlag = 0;
    return IO_OK;
  }
  WriteValueChunk(isave, kLocalVertexCount, record->cachedVertexCount);
  WriteListChunk(isave, kLocalReferenceCache, record->referenceCache);
  if (!record->uDominantTransforms.empty()) WriteListChunk(isave, kLocalUDominantTransforms, record->uDominantTransforms);
  if (!record->vDominantTransforms.empty()) WriteListChunk(isave, kLocalVDominantTransforms, record->vDominantTransforms);
  if (!record->selectionWeights.empty()) WriteListChunk(isave, kLocalSelectionWeights, record->selectionWeights);
  return IO_OK;
}

namespace {
void LoadLocalDataChunk(ILoad* iload, vLocalMeshData& record) {
  const int32_t n = record.cachedVertexCount;
  switch (iload->CurChunkID()) {
    case kLocalVertexCount: ReadValue(iload, record.cachedVertexCount); break;
    case kLocalReferenceCache: ReadList(iload, n, record.referenceCache); break;
    case kLocalUDominantTransforms: ReadList(iload, n, record.uDominantTransforms); break;
    case kLocalVDominantTransforms: ReadList(iload, n, record.vDominantTransforms); break;
    case kLocalSelectionWeights: ReadList(iload, n, record.selectionWeights); break;
    default: break;  // unknown chunks are skipped
  }
}
}  // namespace

IOResult kelvane::LoadLocalData(ILoad* iload, LocalModData** pld) {
  auto record = std::make_unique<vLocalMeshData>();
  IOResult r;
  while ((r = iload->OpenChunk()) == IO_OK) {
    LoadLocalDataChunk(iload, *record);
    iload->CloseChunk();
  }
  RepairLoadedCounts(*record);
  modifierReferenceCopy = record->CloneRecord();
  if (pld) *pld = record.release();
  return r == IO_END ? IO_OK : IO_ERROR;
}
