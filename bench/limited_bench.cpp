// The vertex-limited pipeline against the full pipeline on the same mesh: the work per
// evaluation should follow the listed vertices and the faces touching them, not the mesh.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_grid.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_description.h"
#include "params/param_ids.h"

namespace {

constexpr int kSide = 1000;  // a 1M-vertex grid

// One single-target channel on the grid, evaluated once so the reference and the target
// are cached; limited to `listed` vertices spread over the mesh when listed >= 0 (none:
// the empty limit is refused at once, which leaves the host's own work per evaluation).
struct Scene1M {
  Scene1M(int morphType, int listed) {
    auto* obj = new TriObject();
    obj->mesh = BenchGrid(kSide);
    node = scene.CreateNode(L"base", obj);
    mod = new kelvane();
    scene.ApplyModifier(node, mod);
    auto* tobj = new TriObject();
    tobj->mesh = obj->mesh;
    for (int v = 0; v < tobj->mesh.getNumVerts(); ++v) tobj->mesh.verts[v].z += 0.01f * static_cast<float>(v % 7);
    INode* target = scene.CreateNode(L"t", tobj);
    kVaneLocalData* ch = mod->LDL.Append(std::make_unique<kVaneLocalData>());
    ch->ProgTargs.Append(std::make_unique<vLocalMeshData>());
    mod->RecountTargetReferences();
    mod->ReplaceReference(mod->TargetReferenceIndex(0, 0), target);
    for (const ParamDef& d : KelvaneParamDescription().params)
      if (d.isTab) mod->pblock2->SetCount(d.id, 1);
    mod->pblock2->SetValue(param::EnabledList, 0, 1, 0);
    mod->pblock2->SetValue(param::WeightList, 0, 0.5f, 0);
    mod->pblock2->SetValue(param::MorphType, 0, morphType, 0);
    if (listed >= 0) {
      mod->pblock2->SetValue(param::DoVertLimit, 0, 1);
      for (int k = 0; k < listed; ++k) mod->vertLimitArray.Append(static_cast<int32_t>((k * 99991LL + 500) % (kSide * kSide)));
    }
    node->EvalWorldState(0);
  }
  Scene scene;
  INode* node = nullptr;
  kelvane* mod = nullptr;
};

void Evaluate(benchmark::State& state, Scene1M& s) {
  for (auto _ : state) {
    const ObjectState& os = s.node->EvalWorldState(0);
    benchmark::DoNotOptimize(static_cast<TriObject*>(os.obj)->mesh.verts.data());
  }
}

// Argument: morph type (0 object space, 1 surface space).
void BM_FullPipeline1M(benchmark::State& state) {
  Scene1M s(static_cast<int>(state.range(0)), -1);
  Evaluate(state, s);
}

// Arguments: morph type, listed vertices.
void BM_LimitedPipeline1M(benchmark::State& state) {
  Scene1M s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Evaluate(state, s);
}

// The floor under both: the host's copy of the mesh up the stack, with the modifier
// refusing an empty limit at once.
void BM_EmptyLimit1M(benchmark::State& state) {
  Scene1M s(0, 0);
  Evaluate(state, s);
}

BENCHMARK(BM_FullPipeline1M)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitedPipeline1M)->ArgsProduct({{0, 1}, {10, 1000, 100000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyLimit1M)->Unit(benchmark::kMillisecond);

}  // namespace
