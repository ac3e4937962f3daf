// Stage 1: reference data. Until reference caching is in place the reference is the
// incoming mesh itself, with identity frames.
#include "eval/pipeline_stages.h"
#include "frames/surface_algorithm.h"
#include "host/tri_object.h"

StageResult ReferenceStage(TriEvaluation& ev) {
  const Mesh& mesh = ev.incoming->GetMesh();
  ev.N = mesh.getNumVerts();
  ev.R = mesh.verts;
  ev.referenceWeights.ZeroCount();
  FillIdentity(ev.referenceU, ev.N);
  FillIdentity(ev.referenceV, ev.N);
  ev.trace(L"out of ref data area\n");
  if (!ev.mod.modifierReferenceCopy) ev.mod.modifierReferenceCopy = std::make_unique<vLocalMeshData>();
  return StageResult::kContinue;
}
