// Stages 2 and 3: the stack selection and the transforms of the incoming mesh.
#include "eval/pipeline_stages.h"
#include "frames/surface_algorithm.h"
#include "frames/weighted_edge_blend.h"
#include "host/mn_mesh.h"
#include "host/parallel_copy.h"
#include "host/tri_object.h"
#include "model/feedback.h"
#include "params/param_ids.h"

namespace {

// Entries 0 to n - 1 all set; the selection normally has exactly n bits and is tested a
// word at a time.
bool EveryEntrySelected(const BitArray& selection, int n) {
  if (selection.GetSize() == n) return selection.AllSet();
  for (int k = 0; k < n; ++k)
    if (!selection[k]) return false;
  return true;
}

}  // namespace

void StackSelectionStage(TriEvaluation& ev) {
  ev.trace(L"2\n");
  ev.stackSoft.ZeroCount();
  if (ev.poly) {
    ev.stackSelection = ev.poly->VertexTempSel();
    if (const float* soft = ev.poly->vertexFloat(MNM_VDATA_SELECT)) {
      ev.stackSoft.SetCount(ev.poly->vDataCount(MNM_VDATA_SELECT));
      for (int i = 0; i < ev.stackSoft.Count(); ++i) ev.stackSoft[i] = soft[i];
    }
  } else if (ev.view.Limited()) {
    const Mesh& mesh = *ev.incoming;
    const BitArray selected = mesh.VertexTempSel();
    ev.stackSelection.SetSize(ev.N);
    for (int k = 0; k < ev.N; ++k) ev.stackSelection.Set(k, selected[ev.view.Vertex(k)]);
    if (const float* soft = mesh.vertexFloat(VDATA_SELECT)) {
      const int count = mesh.vDataCount(VDATA_SELECT);
      ev.stackSoft.SetCount(ev.N);
      for (int k = 0; k < ev.N; ++k) ev.stackSoft[k] = ev.view.Vertex(k) < count ? soft[ev.view.Vertex(k)] : 0.0f;
    }
  } else {
    const Mesh& mesh = *ev.incoming;
    mesh.VertexTempSel(ev.stackSelection);
    if (const float* soft = mesh.vertexFloat(VDATA_SELECT)) {
      ev.stackSoft.SetCount(mesh.getNumVerts());
      for (int i = 0; i < mesh.getNumVerts(); ++i) ev.stackSoft[i] = soft[i];
    }
  }
  ev.everyVertexSelected = EveryEntrySelected(ev.stackSelection, ev.N);
  ev.offsetsUnzeroed = false;
  ev.accumulating = false;
}

void StartAccumulating(TriEvaluation& ev) {
  if (ev.accumulating) return;
  ev.accumulating = true;
  if (!ev.keepsWorkingMesh) ev.workingVerts.ZeroCount();
  else if (ev.view.Limited()) ev.workingVerts = ev.view.Gather(ev.incoming->verts.tab());
  else ev.workingVerts = ev.incoming->verts;
  // Sized without a pass of its own over the entries the scratch already has: those are
  // zeroed by the threads that first add to them.
  ev.offsets.SetCount(ev.N);
  ev.offsetsUnzeroed = true;
}

// Each flag is read until it is set.
void FindMorphFlags(TriEvaluation& ev) {
  const IParamBlock2& pb = *ev.mod.pblock2;
  ev.anyMorphMode1 = ev.anyMorphType1 = false;
  for (int c = 0; c < ev.mod.LDL.Count(); ++c) {
    Interval scratch = FOREVER;
    int enabled = 0;
    pb.GetValue(param::EnabledList, ev.t, enabled, scratch, c);
    // A disabled channel sets neither flag, even if its targets use morph mode 1.
    if (enabled == 0) continue;
    if (!ev.anyMorphMode1) {
      int morphMode = 0;
      pb.GetValue(param::MorphMode, ev.t, morphMode, scratch, c);
      if (morphMode == 1) ev.anyMorphMode1 = true;
      kVaneLocalData* channel = ev.mod.LDL[c];
      // One enabled target with its own mode 1 is enough, whatever mode the channel has.
      for (int k = 0; k < channel->ProgTargs.Count() && !ev.anyMorphMode1; ++k) {
        const vLocalMeshData* target = channel->ProgTargs[k];
        if (target->isEnabled != 0 && target->localMorphMode == 1) ev.anyMorphMode1 = true;
      }
    }
    if (!ev.anyMorphType1) {
      int morphType = 0;
      pb.GetValue(param::MorphType, ev.t, morphType, scratch, c);
      if (morphType == 1) ev.anyMorphType1 = true;
    }
  }
}

SurfaceSettings StackSurfaceSettings(const TriEvaluation& ev, int mapChannel) {
  SurfaceSettings s;
  s.algorithm = ev.sw.surfaceAlgorithm;
  s.mapChannel = mapChannel;
  s.doWeightedNorms = ev.sw.doWeightedNorms;
  s.orthogonalize = ev.sw.orthogonalize;
  s.upVector = ev.sw.upVector;
  // Edge weights are kept by default; ComputeReference overrides this for polygon objects.
  s.refillWeights = 0;
  return s;
}

// Builds one pair of frames per evaluated vertex. A limited view takes the weighted edge blend
// whatever settings.algorithm says, and only that path uses rebuildFaceList: the reference stage
// passes 1 and the stack stage, which runs later, passes 0.
void BuildFrames(TriEvaluation& ev, const Mesh& mesh, const SurfaceSettings& settings, int rebuildFaceList, Tab<Matrix3>& u,
                 Tab<Matrix3>& v) {
  kelvane& m = ev.mod;
  const EdgeWeightTables weights{m.edgeWeightA1, m.edgeWeightA2, m.edgeWeightB2, m.edgeWeightB1};
  if (ev.view.Limited()) {
    const ListedVertices listed{ev.view.Limit(), m.facecToCalcSurfaceFor, rebuildFaceList, ev.sw.debugOn};
    WeightedEdgeBlend(mesh, ev.N, {1, settings.doWeightedNorms, settings.orthogonalize}, weights, u, v, &listed);
    return;
  }
  // The up-edge tables belong to the instance's record, so localData must exist by now, and
  // reference and stack frames are built with the same tables.
  auto* record = static_cast<vLocalMeshData*>(ev.mc.localData);
  BuildSurfaceTransforms(mesh, ev.N, settings, weights, {record->upEdgeVertex, record->upEdgeNeighbour}, u, v);
}

void BuildFramePair(TriEvaluation& ev, const Mesh& mesh, const SurfaceSettings& settings, Tab<Matrix3>& u, Tab<Matrix3>& v,
                    bool& vIsU) {
  // The edge blend, which a limited view always runs, writes each v-dominant frame as a
  // copy of its u-dominant one.
  vIsU = ev.view.Limited() || settings.algorithm == kWeightedEdgeBlend;
  if (!vIsU) {
    BuildFrames(ev, mesh, settings, 0, u, v);
    return;
  }
  BuildFrames(ev, mesh, settings, 0, u, u);
  v = Tab<Matrix3>();  // the storage an earlier evaluation left in the scratch
}

// The polygon pipeline records them at every evaluation: a copy the size of the mesh.
void RecordCurrentFrames(TriEvaluation& ev) {
  if (ev.stackIsIdentity) ParallelFill(ev.mod.currentFramesShown, ev.N, Matrix3());
  else ParallelCopy(ev.stackU, ev.mod.currentFramesShown);
}

StageResult StackTransformStage(TriEvaluation& ev) {
  const Mesh& mesh = *ev.incoming;
  if (!ev.view.Limited() && AlgorithmUsesMap(ev.sw.surfaceAlgorithm) && !mesh.mapSupport(ev.sw.stackMapChannel)) {
    FeedbackError(L"Stack Mesh Mapping Channel Invalid");
    return StageResult::kAbort;
  }
  FindMorphFlags(ev);
  ev.keepsWorkingMesh = ev.anyMorphMode1;
  ev.stackIsIdentity = !ev.anyMorphType1;
  ev.channelIsIdentity = true;
  if (ev.anyMorphType1)
    BuildFramePair(ev, mesh, StackSurfaceSettings(ev, ev.sw.stackMapChannel), ev.stackU, ev.stackV, ev.stackVIsU);
  // The polygon pipeline records the incoming frames for display whatever the switches say;
  // the triangle pipeline only while the frame display is on.
  if (ev.poly || ev.mod.displayTransformsOn == 1) RecordCurrentFrames(ev);
  ev.trace(L"about to do targets\n");
  return StageResult::kContinue;
}
