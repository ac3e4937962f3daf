#pragma once
// A progressive target, or the reference record of one object instance: cached shape,
// selection weights, paint mask, transform tables and the point-cache state.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/matrix3.h"
#include "host/mod_context.h"
#include "host/point3.h"
#include "host/shared_tab.h"
#include "host/tab.h"
#include "host/wstr.h"

class INode;

// Preloaded point-cache samples, shared between targets by reference counting so a buffer
// can never be freed under a target that still uses it.
using PC2SampleBuffer = std::shared_ptr<std::vector<Point3>>;

class vLocalMeshData : public LocalModData {
 public:
  int32_t cachedVertexCount = 0;
  int32_t recacheRequested = 0;
  int32_t isEnabled = 1;
  int32_t cacheMe = 1;
  WStr targetName;
  INode* targetNode = nullptr;  // a host reference of the modifier, not owned
  int32_t useTargetIndexEquivalences = 0;
  Tab<int32_t> targetIndexEquivalences;
  int32_t equivalenceReserved = 0;
  int32_t targetIndexEquivalenceCount = 0;
  float progTargetOffset = 0.0f;
  float progTargetMultiplier = 1.0f;
  int32_t localMorphMode = -1;
  int32_t localUsePaint = 0;
  int32_t paintMaskVertexCount = 0;
  SharedTab<Point3> referenceCache;  // in the modifier-level copy, the storage of the record it copies
  Tab<int32_t> upEdgeVertex;
  Tab<int32_t> upEdgeNeighbour;
  SharedTab<float> selectionWeights;  // of an unselected mesh, the storage the modifier's other such records hold
  SharedTab<float> paintMask;         // until painted, the storage the modifier's other unpainted targets hold
  std::FILE* pc2File = nullptr;       // open only during one evaluation
  WStr pc2FileName;
  int32_t usePC2 = 0;
  int32_t doPreloadPC2 = 1;
  PC2SampleBuffer pc2Samples;
  int32_t pc2NumPoints = 0;
  float pc2StartFrame = 0.0f;
  float pc2SampleRate = 0.0f;
  int32_t pc2NumSamples = 0;
  int32_t pc2ShareCount = 0;
  // Often identical to each other and to the modifier-level copy's: the storage is shared.
  SharedTab<Matrix3> uDominantTransforms;
  SharedTab<Matrix3> vDominantTransforms;

  // Defaults; the target name is the string-table entry "NoTargets".
  vLocalMeshData();
  vLocalMeshData(const vLocalMeshData&) = delete;
  vLocalMeshData& operator=(const vLocalMeshData&) = delete;
  // Closes the point-cache file and drops this target's hold on the samples.
  ~vLocalMeshData() override;

  // A record with every copied field: no open file, no samples, share count 0.
  LocalModData* Clone() override { return CloneRecord().release(); }
  std::unique_ptr<vLocalMeshData> CloneRecord() const;

  // The cached positions take the given storage as it is: a caller's fresh table moves in, a
  // record's table is shared with it.
  void SetReferenceCache(SharedTab<Point3> positions);
  // The weights take the given storage as it is, shared with whoever else holds it.
  void SetSelectionWeights(SharedTab<float> weights);
  // The transform tables take the given storage as it is, shared with whoever else holds it.
  void SetUDominantTransforms(SharedTab<Matrix3> transforms);
  void SetVDominantTransforms(SharedTab<Matrix3> transforms);
  // Several surface algorithms fill both transform tables alike; when they hold the same
  // bytes, the v-dominant table takes the u-dominant one's storage.
  void ShareAlikeTransforms();
};
