/*
 * Creates, copies and releases the record that holds a target's or an instance's cached data. A
 * copy takes over the settings that describe the point cache but neither the open file nor the
 * loaded samples, so destroying it does not close a file its source opened. The setters keep the
 * tables they are handed, and ShareAlikeTransforms can afterwards fold two equal transform tables
 * into one storage.
 */
#include "model/v_local_mesh_data.h"

#include <cstring>
#include <utility>

#include "model/string_resources.h"

vLocalMeshData::vLocalMeshData() : targetName(GetString(IDS_NO_TARGETS)) {}

vLocalMeshData::~vLocalMeshData() {
  // fclose must not be given a null pointer, and pc2File is null outside an evaluation.
  if (pc2File) std::fclose(pc2File);
}

// Copies field by field into a default record, so a field added to the class must be added here or
// clones keep its default. pc2NumSamples is copied while pc2Samples stays null: a non-zero count
// does not mean samples are loaded.
std::unique_ptr<vLocalMeshData> vLocalMeshData::CloneRecord() const {
  auto c = std::make_unique<vLocalMeshData>();
  c->cachedVertexCount = cachedVertexCount;
  c->recacheRequested = recacheRequested;
  c->isEnabled = isEnabled;
  c->cacheMe = cacheMe;
  c->targetName = targetName;
  c->targetNode = targetNode;
  c->useTargetIndexEquivalences = useTargetIndexEquivalences;
  c->targetIndexEquivalences = targetIndexEquivalences;
  c->equivalenceReserved = equivalenceReserved;
  c->targetIndexEquivalenceCount = targetIndexEquivalenceCount;
  c->progTargetOffset = progTargetOffset;
  c->progTargetMultiplier = progTargetMultiplier;
  c->localMorphMode = localMorphMode;
  c->localUsePaint = localUsePaint;
  c->paintMaskVertexCount = paintMaskVertexCount;
  c->referenceCache = referenceCache;
  c->upEdgeVertex = upEdgeVertex;
  c->upEdgeNeighbour = upEdgeNeighbour;
  c->selectionWeights = selectionWeights;
  c->paintMask = paintMask;
  c->pc2FileName = pc2FileName;
  c->usePC2 = usePC2;
  c->doPreloadPC2 = doPreloadPC2;
  c->pc2NumPoints = pc2NumPoints;
  c->pc2StartFrame = pc2StartFrame;
  c->pc2SampleRate = pc2SampleRate;
  c->pc2NumSamples = pc2NumSamples;
  c->uDominantTransforms = uDominantTransforms;
  c->vDominantTransforms = vDominantTransforms;
  return c;
}

void vLocalMeshData::SetReferenceCache(SharedTab<Point3> positions) { referenceCache = std::move(positions); }
void vLocalMeshData::SetSelectionWeights(SharedTab<float> weights) { selectionWeights = std::move(weights); }
void vLocalMeshData::SetUDominantTransforms(SharedTab<Matrix3> t) { uDominantTransforms = std::move(t); }
void vLocalMeshData::SetVDominantTransforms(SharedTab<Matrix3> t) { vDominantTransforms = std::move(t); }

void vLocalMeshData::ShareAlikeTransforms() {
  const int n = uDominantTransforms.Count();
  // Equal counts keep the byte comparison below inside both tables.
  if (n == 0 || n != vDominantTransforms.Count() || uDominantTransforms.SharesStorageWith(vDominantTransforms)) return;
  // Compares bytes, not numbers: 0.0 and -0.0 count as different, so sharing never alters a stored
  // value.
  if (std::memcmp(uDominantTransforms.data(), vDominantTransforms.data(), sizeof(Matrix3) * static_cast<size_t>(n)) == 0)
    vDominantTransforms = uDominantTransforms;
}
