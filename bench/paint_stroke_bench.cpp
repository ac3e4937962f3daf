// Paint strokes on grids of 10k, 100k and 1M vertices with a brush that reaches about a
// thousand of them (1% of the 100k grid): one stroke sample (the painter's stroke values
// and the mask update, plain and blur) should cost the same on every grid. The refresh
// that ends every sample re-evaluates the mesh and is measured on its own.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_grid.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "paint/paint_canvas.h"
#include "paint/paint_session.h"
#include "params/param_description.h"
#include "params/param_ids.h"
#include "script/ikelvane_fp.h"

namespace {

// The benchmarks' grid, flat, so brush positions in the plane reach the points they name.
Mesh PaintGrid(int side) {
  Mesh m = BenchGrid(side);
  for (int v = 0; v < m.getNumVerts(); ++v) m.verts[v].z = 0.0f;
  return m;
}

TriObject* ObjectOf(const Mesh& mesh) {
  TriObject* obj = CreateNewTriObject();
  obj->GetMesh() = mesh;
  return obj;
}

// A painting session on a grid of side x side vertices, the target lifting the grid by 1.
struct PaintedGrid {
  explicit PaintedGrid(int side) {
    ThePainter().Reset();
    const Mesh grid = PaintGrid(side);
    Mesh lifted = grid;
    for (Point3& p : lifted.verts) p.z += 1.0f;
    node = scene.CreateNode(L"grid", ObjectOf(grid));
    mod = new kelvane();
    scene.ApplyModifier(node, mod);
    FPMixinInterface* fp = mod->GetInterface(KELVANE_FP_INTERFACE_ID);
    FPValue result;
    FPParams add{FPValue::Node(scene.CreateNode(L"lifted", ObjectOf(lifted))), FPValue::Int(1)};
    fp->Invoke(kvAddMorphTarget, 0, result, &add);
    for (const ParamDef& d : KelvaneParamDescription().params)
      if (d.isTab) mod->pblock2->SetCount(d.id, 1);
    mod->pblock2->SetValue(param::EnabledList, 0, 1, 0);
    mod->pblock2->SetValue(param::WeightList, 0, 1.0f, 0);
    mod->TargetAt(1, 1)->localUsePaint = 1;
    StartPaint(*mod, 1, 1);
    // About 1000 points: pi r^2 = 1000 on a unit grid.
    stroke.radius = std::sqrt(1000.0f / 3.14159265f);
    stroke.strength = 0.01f;
    centre = {0.5f * static_cast<float>(side), 0.5f * static_cast<float>(side), 0.5f};
  }
  ~PaintedGrid() { ThePainter().Reset(); }

  // One sample without the refresh: the painter's values at a position, then the mask update.
  void Sample(bool blur, int i) {
    const Point3 at = centre + Point3(static_cast<float>(i % 8), 0, 0);
    ThePainter().Gather(stroke, at);
    PaintCanvasOf(*mod).ApplySample(node, false, blur);
  }
  int Touched() { return ThePainter().RetrievePointGatherHits(node).Count(); }

  Scene scene;
  INode* node = nullptr;
  kelvane* mod = nullptr;
  BrushStroke stroke;
  Point3 centre;
};

void BM_StrokeSample(benchmark::State& state, bool blur) {
  PaintedGrid painted(static_cast<int>(state.range(0)));
  int i = 0;
  painted.Sample(blur, i);  // the blur brush caches the polygon topology on its first sample
  for (auto _ : state) painted.Sample(blur, ++i);
  state.counters["vertices"] = static_cast<double>(state.range(0) * state.range(0));
  state.counters["touched"] = painted.Touched();
  state.counters["ns_per_touched"] = benchmark::Counter(
      static_cast<double>(painted.Touched()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StrokeSamplePlain(benchmark::State& state) { BM_StrokeSample(state, false); }
void BM_StrokeSampleBlur(benchmark::State& state) { BM_StrokeSample(state, true); }

void BM_RefreshPaintData(benchmark::State& state) {
  PaintedGrid painted(static_cast<int>(state.range(0)));
  for (auto _ : state) RefreshPaintData(*painted.mod);
  state.counters["vertices"] = static_cast<double>(state.range(0) * state.range(0));
}

}  // namespace

// 100, 317 and 1000 vertices a side: 10k, 100k and 1M vertices.
BENCHMARK(BM_StrokeSamplePlain)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeSampleBlur)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPaintData)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
