#pragma once
// The working state of one evaluation of the triangle-mesh pipeline, shared by its stages.
// Everything here lives for one call.
#include <optional>
#include <vector>

#include "eval/eval_switches.h"
#include "eval/single_target_offset.h"
#include "eval/vertex_view.h"
#include "host/bit_array.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"
#include "model/kelvane.h"
#include "model/trace.h"

class MNMesh;

struct TriEvaluation {
  kelvane& mod;
  TimeValue t;
  ModContext& mc;
  EvalSwitches sw;
  Tracer trace;

  // The vertices the per-vertex tables below cover (every vertex unless DoVertLimit is on).
  VertexView view;

  // The triangle form of the incoming object: read for selections, maps and transforms,
  // and written at the end unless the incoming object is a polygon mesh.
  Mesh* incoming = nullptr;
  // The incoming polygon mesh, whose vertices are written instead; null for triangle meshes.
  MNMesh* poly = nullptr;
  // The working mesh: the incoming mesh's positions, which each channel moves so that
  // transforms built on it by later channels see the earlier channels. Its topology and
  // maps are the incoming mesh's, which are only read, so only the positions are copied.
  // Never written back. Made with the offsets when the first channel runs (accumulating),
  // and only while keepsWorkingMesh: nothing else reads it.
  Tab<Point3> workingVerts;
  // Some enabled channel rebuilds its transforms on the working mesh (anyMorphMode1). Without
  // one, the working positions are never read, so they are neither copied nor summed.
  bool keepsWorkingMesh = false;
  // A limited view's working mesh for channel transforms: the incoming mesh with the working
  // positions of the listed vertices, made by the first channel that rebuilds them (an
  // evaluation that needs none makes no mesh at all).
  std::optional<Mesh> fullWorking;

  // The reference data of this instance: N, and views of the reference record's tables
  // (positions, selection weights (may be empty), the two transform tables), which the
  // record keeps for the whole call.
  int N = 0;
  const Tab<Point3>* R = nullptr;
  const Tab<float>* referenceWeights = nullptr;
  const Tab<Matrix3>* referenceU = nullptr;
  const Tab<Matrix3>* referenceV = nullptr;

  BitArray stackSelection;
  bool everyVertexSelected = false;  // all N vertices are in stackSelection
  Tab<float> stackSoft;              // empty when the mesh has no soft selection
  // Accumulated, expressed in the stack frames. Until a channel runs they hold whatever the
  // scratch held, and count as empty (OffsetCount): nothing moves.
  Tab<Point3> offsets;
  bool accumulating = false;  // workingVerts and offsets are made
  // The offsets are sized but still hold what the scratch held: ApplyPendingOffsets, which
  // runs before anything reads them, zeroes them in the same pass as the held-back channels.
  bool offsetsUnzeroed = false;
  int OffsetCount() const { return accumulating ? offsets.Count() : 0; }

  // Stack and channel transforms; a table known to be identity is left empty and never read.
  // When the surface algorithm makes each v-dominant frame its u-dominant one, the u table
  // stands for both and the v table is left empty: read v through StackV() and ChannelV().
  Tab<Matrix3> stackU, stackV;
  Tab<Matrix3> channelU, channelV;
  bool stackVIsU = false, channelVIsU = false;
  const Tab<Matrix3>& StackV() const { return stackVIsU ? stackU : stackV; }
  const Tab<Matrix3>& ChannelV() const { return channelVIsU ? channelU : channelV; }
  int morphUVDominance = 0;  // which stack table carries object-space offsets and undoes them
  // Identity tables multiply exactly as the identity: the products are skipped.
  bool stackIsIdentity = true;
  bool channelIsIdentity = true;
  bool anyMorphMode1 = false;
  bool anyMorphType1 = false;

  // Single-target channels whose every vertex has the weight factor 1, held back so that
  // consecutive channels share one pass over the vertices (each vertex still adds them in
  // channel order). ApplyPendingOffsets runs them (and zeroes the offsets first, if they
  // still are to be) before anything reads the offsets or the working mesh; pendingSamples
  // keeps the point-cache shapes they read.
  std::vector<SingleTargetOffset> pendingOffsets;
  std::vector<Tab<Point3>> pendingSamples;

  // The vertex count of the mesh whole-mesh tables (paint masks, whole target caches) cover.
  int WholeMeshCount() const { return view.Limited() ? view.FullCount() : N; }

  TriEvaluation(kelvane& m, TimeValue time, ModContext& context, const EvalSwitches& switches);
  // The per-vertex tables go back to the calling thread's scratch for the next evaluation.
  ~TriEvaluation();
  TriEvaluation(const TriEvaluation&) = delete;
  TriEvaluation& operator=(const TriEvaluation&) = delete;
};

// Outcome of a stage: go on, or abort the evaluation leaving the mesh as it came.
enum class StageResult { kContinue, kAbort };
