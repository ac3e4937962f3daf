// Time per vertex of each surface algorithm on generated grids of about 10k, 100k and 1M
// vertices. The caches (edge weights, up-edge choice) are filled by a first run outside
// the timing, so the timed runs take the path of a normal evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>

#include "frames/surface_algorithm.h"
#include "host/mesh.h"
#include "host/tab.h"

namespace {

// A square grid of side x side vertices with unit spacing, raised into bumps, map channel 1
// spanning 0..1; quads split into two triangles.
Mesh MakeGrid(int side) {
  Mesh m;
  m.setNumVerts(side * side);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const auto x = static_cast<float>(i), y = static_cast<float>(j);
      m.verts[j * side + i] = {x, y, 0.3f * std::sin(0.2f * x) + 0.2f * std::cos(0.13f * y)};
    }
  m.setNumFaces(2 * (side - 1) * (side - 1));
  m.setMapSupport(1);
  m.setNumMapVerts(1, side * side);
  const auto scale = 1.0f / static_cast<float>(side - 1);
  for (int k = 0; k < side * side; ++k)
    m.mapVerts(1)[k] = {static_cast<float>(k % side) * scale, static_cast<float>(k / side) * scale, 0};
  int f = 0;
  for (int j = 0; j + 1 < side; ++j)
    for (int i = 0; i + 1 < side; ++i) {
      const auto a = static_cast<DWORD>(j * side + i), b = a + 1, c = a + side + 1, d = a + side;
      m.faces[f].setVerts(a, b, c);
      m.mapFaces(1)[f++].setTVerts(a, b, c);
      m.faces[f].setVerts(a, c, d);
      m.mapFaces(1)[f++].setTVerts(a, c, d);
    }
  return m;
}

const Mesh& GridOfSide(int side) {
  static std::map<int, Mesh> grids;
  auto it = grids.find(side);
  if (it == grids.end()) it = grids.emplace(side, MakeGrid(side)).first;
  return it->second;
}

void RunAlgorithm(benchmark::State& state, int algorithm, int refillWeights) {
  const Mesh& mesh = GridOfSide(static_cast<int>(state.range(0)));
  const int n = mesh.getNumVerts();
  Tab<double> a1, a2, b2, b1;
  Tab<int32_t> upVertex, upNeighbour;
  Tab<Matrix3> u, v;
  SurfaceSettings settings;
  settings.algorithm = algorithm;
  settings.refillWeights = refillWeights;
  BuildSurfaceTransforms(mesh, n, settings, {a1, a2, b2, b1}, {upVertex, upNeighbour}, u, v);
  for (auto _ : state) {
    BuildSurfaceTransforms(mesh, n, settings, {a1, a2, b2, b1}, {upVertex, upNeighbour}, u, v);
    benchmark::DoNotOptimize(u.data());
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["vertices"] = n;
  // Seconds per vertex: shown with an SI prefix, so "25n" reads 25 ns per vertex.
  state.counters["per_vertex"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond); }

}  // namespace

BENCHMARK_CAPTURE(RunAlgorithm, MapGradient, kMapGradient, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(RunAlgorithm, FirstFaceEdge, kFirstFaceEdge, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(RunAlgorithm, IndexGradient, kIndexGradient, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(RunAlgorithm, MapGradientRaw, kMapGradientRaw, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(RunAlgorithm, WeightedEdgeBlend, kWeightedEdgeBlend, 0)->Apply(Sizes);
BENCHMARK_CAPTURE(RunAlgorithm, WeightedEdgeBlendRefill, kWeightedEdgeBlend, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(RunAlgorithm, EdgeClosestToUp, kEdgeClosestToUp, 0)->Apply(Sizes);
