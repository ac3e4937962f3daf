#pragma once
// The stages of the triangle-mesh pipeline, in the order ModifyTriObject runs them.
#include "eval/tri_evaluation.h"

#include "frames/surface_algorithm.h"

class PolyObject;
class TriObject;

// The frame-builder settings of this evaluation, with the given map channel.
SurfaceSettings StackSurfaceSettings(const TriEvaluation& ev, int mapChannel);

// The frames of the evaluation's vertices on the mesh, into u and v: the chosen surface
// algorithm over every vertex, or, for a limited view, the limited frame builder
// (WeightedEdgeBlend over the listed vertices and the modifier's face list, remade first when
// rebuildFaceList is 1, refilling the shared edge weights), on which SurfaceAlgorithm has no
// effect.
void BuildFrames(TriEvaluation& ev, const Mesh& mesh, const SurfaceSettings& settings, int rebuildFaceList, Tab<Matrix3>& u,
                 Tab<Matrix3>& v);
// BuildFrames into a pair of the evaluation's tables, without rebuilding the face list. When
// every v-dominant frame comes out as its u-dominant one, u alone is built and v emptied,
// with vIsU set: readers then take u for v.
void BuildFramePair(TriEvaluation& ev, const Mesh& mesh, const SurfaceSettings& settings, Tab<Matrix3>& u, Tab<Matrix3>& v,
                    bool& vIsU);

// Stage 1: the reference positions, weights and transforms of this instance.
StageResult ReferenceStage(TriEvaluation& ev);
// The end of a reference computation: the two transform tables stored in the record and,
// when it exists, in the modifier-level copy with the positions (clearing the record's
// recache request). ev.N is the cached count.
void StoreReferenceTransforms(TriEvaluation& ev, Tab<Matrix3> u, Tab<Matrix3> v);
// The end of Stage 1 once the record holds N entries: the views of its tables, the display
// copy, and the modifier-level copy refreshed when its count differs.
void FinishReferenceStage(TriEvaluation& ev);
// Which enabled channels need stack transforms (anyMorphType1) and channel transforms
// (anyMorphMode1), visited in list order.
void FindMorphFlags(TriEvaluation& ev);
// Stage 2: the stack selection.
void StackSelectionStage(TriEvaluation& ev);
// The working positions (the view's vertices of the incoming mesh, while keepsWorkingMesh)
// and the offsets, sized by the first channel that runs and zeroed by the first
// ApplyPendingOffsets; later calls keep them. A frame in which no channel runs never pays for
// two passes over the mesh that would change nothing.
void StartAccumulating(TriEvaluation& ev);
// The incoming mesh's frames, for the frame display: the u-dominant stack table, or
// identity records while it is not built.
void RecordCurrentFrames(TriEvaluation& ev);
// Stage 3: the stack transforms, built when some enabled channel needs them.
StageResult StackTransformStage(TriEvaluation& ev);
// Stage 4: every channel in list order.
StageResult ChannelStage(TriEvaluation& ev);
// Stage 5: the optional blur of the accumulated offsets.
void MorphBlurStage(TriEvaluation& ev);
// Stage 6: the offsets carried out of the stack frames onto the mesh.
void WriteBackStage(TriEvaluation& ev);

// Stages 1 to 6 in order; an abort ends the call with the incoming mesh as it came.
void RunStages(TriEvaluation& ev);

void ModifyTriObject(kelvane& mod, TriObject* obj, TimeValue t, ModContext& mc);
// The same stages on a polygon mesh, through triangle-mesh conversions that keep its
// vertex numbering; the polygon mesh's own vertices are moved.
void ModifyPolyObject(kelvane& mod, PolyObject* obj, TimeValue t, ModContext& mc);
