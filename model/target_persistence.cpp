/*
 * Turns one target record into a run of scene chunks and back, then brings the record's counts and
 * tables into agreement. Saving and loading share one numbering: the writer adds the target's
 * position to a base id and the reader subtracts it before choosing the field. Counts travel ahead
 * of the lists they size, because a list is read with whatever count the record holds at that
 * moment. LoadTarget does not check lengths itself; RepairLoadedCounts does that as a separate
 * step once the record is filled.
 */
#include "model/target_persistence.h"

#include "model/chunk_values.h"
#include "model/scene_chunk_ids.h"

using namespace scene_chunk;

// Writes scalars and strings unconditionally, and lists only when they hold something. The node
// pointer, the recache request, localMorphMode and the point-cache samples with their header
// values are not written, so a loaded record keeps whatever it had for them.
void SaveTarget(ISave* isave, const vLocalMeshData& target, int t) {
  auto id = [t](USHORT base) { return Offset(base, t); };
  WriteStringChunk(isave, id(kTargetName), target.targetName);
  WriteStringChunk(isave, id(kPC2FileName), target.pc2FileName);
  // Must precede the per-vertex lists further down: the loader passes this count to ReadList for
  // each of them.
  WriteValueChunk(isave, id(kCachedVertexCount), target.cachedVertexCount);
  WriteValueChunk(isave, id(kUseTargetIndexEquivalences), target.useTargetIndexEquivalences);
  WriteValueChunk(isave, id(kIsEnabled), target.isEnabled);
  WriteValueChunk(isave, id(kProgTargetOffset), target.progTargetOffset);
  WriteValueChunk(isave, id(kCacheMe), target.cacheMe);
  WriteValueChunk(isave, id(kUsePC2), target.usePC2);
  WriteValueChunk(isave, id(kDoPreloadPC2), target.doPreloadPC2);
  WriteValueChunk(isave, id(kProgTargetMultiplier), target.progTargetMultiplier);
  WriteValueChunk(isave, id(kLocalUsePaint), target.localUsePaint);
  // Sizes the paint mask on load and is independent of cachedVertexCount, so it also has to come
  // before its list.
  WriteValueChunk(isave, id(kPaintMaskVertexCount), target.paintMaskVertexCount);
  WriteValueChunk(isave, id(kEquivalenceReserved), target.equivalenceReserved);
  WriteValueChunk(isave, id(kTargetIndexEquivalenceCount), target.targetIndexEquivalenceCount);
  if (!target.referenceCache.empty()) WriteListChunk(isave, id(kReferenceCache), target.referenceCache);
  if (!target.upEdgeVertex.empty()) WriteListChunk(isave, id(kUpEdgeVertex), target.upEdgeVertex);
  if (!target.upEdgeNeighbour.empty()) WriteListChunk(isave, id(kUpEdgeNeighbour), target.upEdgeNeighbour);
  if (!target.uDominantTransforms.empty()) WriteListChunk(isave, id(kUDominantTransforms), target.uDominantTransforms);
  if (!target.vDominantTransforms.empty()) WriteListChunk(isave, id(kVDominantTransforms), target.vDominantTransforms);
  if (!target.selectionWeights.empty()) WriteListChunk(isave, id(kSelectionWeights), target.selectionWeights);
  if (!target.paintMask.empty()) WriteListChunk(isave, id(kPaintMask), target.paintMask);
  if (!target.targetIndexEquivalences.empty()) {
    WriteListChunk(isave, id(kTargetIndexEquivalences), target.targetIndexEquivalences);
  }
}

namespace {
// Loads one chunk whose id, less the position, is base. Returns IO_ERROR only for a string
// that does not read.
IOResult LoadTargetChunk(ILoad* iload, vLocalMeshData& target, USHORT base) {
  switch (base) {
    case kTargetName: return ReadStringChunk(iload, target.targetName);
    case kPC2FileName: return ReadStringChunk(iload, target.pc2FileName);
    case kCachedVertexCount: ReadValue(iload, target.cachedVertexCount); break;
    case kUseTargetIndexEquivalences: ReadValue(iload, target.useTargetIndexEquivalences); break;
    case kIsEnabled: ReadValue(iload, target.isEnabled); break;
    case kProgTargetOffset: ReadValue(iload, target.progTargetOffset); break;
    case kCacheMe: ReadValue(iload, target.cacheMe); break;
    case kUsePC2: ReadValue(iload, target.usePC2); break;
    case kDoPreloadPC2: ReadValue(iload, target.doPreloadPC2); break;
    case kProgTargetMultiplier: ReadValue(iload, target.progTargetMultiplier); break;
    case kLocalUsePaint: ReadValue(iload, target.localUsePaint); break;
    case kPaintMaskVertexCount: ReadValue(iload, target.paintMaskVertexCount); break;
    case kEquivalenceReserved: ReadValue(iload, target.equivalenceReserved); break;
    case kTargetIndexEquivalenceCount: ReadValue(iload, target.targetIndexEquivalenceCount); break;
    // The length comes from the record, not from the chunk, so this and the list cases below rely
    // on their count chunk having been read already.
    case kReferenceCache: ReadList(iload, target.cachedVertexCount, target.referenceCache); break;
    case kUpEdgeVertex: ReadList(iload, target.cachedVertexCount, target.upEdgeVertex); break;
    case kUpEdgeNeighbour: ReadList(iload, target.cachedVertexCount, target.upEdgeNeighbour); break;
    case kUDominantTransforms: ReadList(iload, target.cachedVertexCount, target.uDominantTransforms); break;
    case kVDominantTransforms: ReadList(iload, target.cachedVertexCount, target.vDominantTransforms); break;
    case kSelectionWeights: ReadList(iload, target.cachedVertexCount, target.selectionWeights); break;
    case kPaintMask: ReadList(iload, target.paintMaskVertexCount, target.paintMask); break;
    case kTargetIndexEquivalences: ReadList(iload, target.targetIndexEquivalenceCount, target.targetIndexEquivalences); break;
    default: break;  // unknown chunks are skipped
  }
  return IO_OK;
}

template <typename Table>
void DropIfMismatched(Table& table, int32_t count) {
  // An empty table means nothing is cached and is left alone. With a count of 8, a table of 8
  // stays and one of 6 is emptied; with a count of 0, a table that holds entries is emptied.
  if (!table.empty() && table.Count() != count) table.ZeroCount();
}
}  // namespace

IOResult LoadTarget(ILoad* iload, vLocalMeshData& target, int t) {
  // Cleared so that a stream lacking this count does not size its list with a leftover value.
  // Other fields keep their present contents until their chunk arrives.
  target.targetIndexEquivalenceCount = 0;
  IOResult r;
  while ((r = iload->OpenChunk()) == IO_OK) {
    // Taking the position off restores the base id, and the cast to 16 bits undoes any wrap made
    // by Offset. At position 5 the vertex count is stored as 0x6015, the same number as the bare
    // kIsEnabled, yet 0x6015 - 5 gives 0x6010 and picks the right case.
    const IOResult chunk = LoadTargetChunk(iload, target, static_cast<USHORT>(iload->CurChunkID() - t));
    // Closed before the result is examined, so a failed string does not leave its chunk open.
    iload->CloseChunk();
    if (chunk != IO_OK) return chunk;
  }
  // IO_END is the normal way out of the loop; another result from OpenChunk means the framing
  // failed.
  return r == IO_END ? IO_OK : IO_ERROR;
}

void RepairLoadedCounts(vLocalMeshData& record) {
  // Comes first because the comparisons below use the corrected count: -1 becomes 0, and the
  // filled per-vertex tables are then dropped.
  if (record.cachedVertexCount < 0) record.cachedVertexCount = 0;
  const int32_t n = record.cachedVertexCount;
  DropIfMismatched(record.referenceCache, n);
  DropIfMismatched(record.upEdgeVertex, n);
  DropIfMismatched(record.upEdgeNeighbour, n);
  DropIfMismatched(record.uDominantTransforms, n);
  DropIfMismatched(record.vDominantTransforms, n);
  // Placed after both transform tables have been checked, so storage is joined only between tables
  // that survived with matching lengths.
  record.ShareAlikeTransforms();
  DropIfMismatched(record.selectionWeights, n);
  // Here the list wins over the count, unlike the per-vertex tables: a stored count of 10 with no
  // mask read becomes 0.
  if (record.paintMask.Count() != record.paintMaskVertexCount) record.paintMaskVertexCount = record.paintMask.Count();
  if (record.targetIndexEquivalences.Count() != record.targetIndexEquivalenceCount) {
    record.targetIndexEquivalenceCount = record.targetIndexEquivalences.Count();
  }
}
