// Whole evaluations of the modifier on generated grids, against a plain linear blend of the
// same targets as the baseline.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "bench/bench_grid.h"
#include "host/parallel.h"
#include "host/poly_object.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_description.h"
#include "params/param_ids.h"

namespace {

Mesh TargetOf(const Mesh& base, int channel) {
  Mesh t = base;
  for (int k = 0; k < t.getNumVerts(); ++k) t.verts[k].z += 0.01f * static_cast<float>((k + channel) % 7);
  return t;
}

struct BenchScene {
  // A polygon base holds the grid's triangles as polygons.
  BenchScene(int side, int channels, int morphType, bool poly = false) : base(BenchGrid(side)) {
    Object* object = nullptr;
    if (poly) {
      auto* polyObject = new PolyObject();
      MeshToMNMesh(base, polyObject->mm);
      object = polyObject;
    } else {
      baseObject = new TriObject();
      baseObject->mesh = base;
      object = baseObject;
    }
    node = scene.CreateNode(L"base", object);
    mod = new kelvane();
    scene.ApplyModifier(node, mod);
    for (int c = 0; c < channels; ++c) {
      targets.push_back(TargetOf(base, c));
      auto* tobj = new TriObject();
      tobj->mesh = targets.back();
      INode* tnode = scene.CreateNode(L"t" + std::to_wstring(c), tobj);
      kVaneLocalData* ch = mod->LDL.Append(std::make_unique<kVaneLocalData>());
      ch->ProgTargs.Append(std::make_unique<vLocalMeshData>());
      mod->RecountTargetReferences();
      mod->ReplaceReference(mod->TargetReferenceIndex(c, 0), tnode);
    }
    for (const ParamDef& d : KelvaneParamDescription().params)
      if (d.isTab) mod->pblock2->SetCount(d.id, channels);
    for (int c = 0; c < channels; ++c) {
      mod->pblock2->SetValue(param::EnabledList, 0, 1, c);
      mod->pblock2->SetValue(param::WeightList, 0, 0.5f, c);
      mod->pblock2->SetValue(param::MorphType, 0, morphType, c);
    }
    node->EvalWorldState(0);  // caches the reference and the targets
  }
  Scene scene;
  Mesh base;
  std::vector<Mesh> targets;
  TriObject* baseObject = nullptr;  // the node's, unless it is a polygon object
  INode* node = nullptr;
  kelvane* mod = nullptr;
};

// Minor and major page faults of the process so far.
long PageFaultsSoFar() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// One evaluation of the node (the host's copy of the base object, then the modifier) at
// the given thread count, with the heap allocations, bytes and page faults per evaluation
// once warm.
void BM_Evaluate(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  SetParallelThreads(static_cast<int>(state.range(3)));
  BenchScene s(side, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  s.node->EvalWorldState(0);  // warm: scratch tables and corner lists exist
  const AllocationCount before = AllocationsSoFar();
  const long faultsBefore = PageFaultsSoFar();
  for (auto _ : state) {
    const ObjectState& os = s.node->EvalWorldState(0);
    const Mesh& result = static_cast<const TriObject*>(os.obj)->mesh;  // read, as a bake reads it
    benchmark::DoNotOptimize(result.verts.data());
  }
  const AllocationCount after = AllocationsSoFar();
  const double evaluations = static_cast<double>(state.iterations());
  state.counters["page_faults_per_eval"] = static_cast<double>(PageFaultsSoFar() - faultsBefore) / evaluations;
  state.counters["allocs_per_eval"] = static_cast<double>(after.allocations - before.allocations) / evaluations;
  state.counters["alloc_bytes_per_vertex"] =
      static_cast<double>(after.bytes - before.bytes) / evaluations / static_cast<double>(side * side);
  state.SetItemsProcessed(state.iterations() * side * side);
  SetParallelThreads(0);
}

// The same evaluation with no channel when the base's positions were written since the last
// one, as an animation below writes them: the host copies them into the result again.
void BM_EvaluateMovedBase(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  SetParallelThreads(static_cast<int>(state.range(1)));
  BenchScene s(side, 0, 0);
  Mesh& base = s.baseObject->mesh;
  s.node->EvalWorldState(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(base.verts.data());  // taken for writing: the positions count as moved
    const ObjectState& os = s.node->EvalWorldState(0);
    benchmark::DoNotOptimize(static_cast<const TriObject*>(os.obj)->mesh.verts.data());
  }
  state.SetItemsProcessed(state.iterations() * side * side);
  SetParallelThreads(0);
}

// The same evaluation of a polygon object: the host copies the polygons, the modifier
// works on their triangle form and moves the polygons' vertices.
void BM_EvaluatePoly(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  SetParallelThreads(static_cast<int>(state.range(2)));
  BenchScene s(side, static_cast<int>(state.range(1)), 1, true);
  s.node->EvalWorldState(0);
  const long faultsBefore = PageFaultsSoFar();
  for (auto _ : state) {
    const ObjectState& os = s.node->EvalWorldState(0);
    benchmark::DoNotOptimize(static_cast<const PolyObject*>(os.obj)->mm.v.data());
  }
  state.counters["page_faults_per_eval"] =
      static_cast<double>(PageFaultsSoFar() - faultsBefore) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * side * side);
  SetParallelThreads(0);
}

// The baseline: copy the mesh and add weight * (target - base) for every channel.
void BM_LinearBlend(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  const Mesh base = BenchGrid(side);
  std::vector<Mesh> targets;
  for (int c = 0; c < channels; ++c) targets.push_back(TargetOf(base, c));
  for (auto _ : state) {
    Mesh out = base;
    for (const Mesh& t : targets)
      for (int k = 0; k < out.getNumVerts(); ++k) out.verts[k] += (t.verts[k] - base.verts[k]) * 0.5f;
    benchmark::DoNotOptimize(out.verts.data());
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

// Sides of about 10k, 100k and 1M vertices; no channel (the modifier's fixed costs: the host
// copies nothing of a base that did not move into a result that nothing moved), 1 and 10
// channels; object and surface space; 1 and 6 threads.
void EvaluateArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"side", "channels", "morphType", "threads"});
  for (int side : {100, 317, 1000})
    for (int threads : {1, 6}) b->Args({side, 0, 0, threads});
  for (int side : {100, 317, 1000})
    for (int channels : {1, 10})
      for (int morphType : {0, 1})
        for (int threads : {1, 6}) b->Args({side, channels, morphType, threads});
}

void BlendArgs(benchmark::internal::Benchmark* b) {
  for (int side : {100, 317, 1000})
    for (int channels : {1, 10}) b->Args({side, channels});
}

BENCHMARK(BM_Evaluate)->Apply(EvaluateArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluateMovedBase)
    ->ArgNames({"side", "threads"})
    ->ArgsProduct({{317, 1000}, {1, 6}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_EvaluatePoly)
    ->ArgNames({"side", "channels", "threads"})
    ->ArgsProduct({{317, 1000}, {0, 1}, {1, 6}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LinearBlend)->Apply(BlendArgs)->Unit(benchmark::kMillisecond);

}  // namespace
