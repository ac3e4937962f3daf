// The held-back object-space passes alone: ten channels over a grid, one thread, in the
// processor's build and in the baseline one.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_grid.h"
#include "eval/object_space_passes.h"

namespace {

// Each pass has its own target, but they share the base R and one offsets array covering vertices
// 0 to n.
void BM_ObjectSpacePasses(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const bool baseline = state.range(1) != 0;
  if (!baseline && !ObjectSpacePassesUseAvx2()) {
    state.SkipWithError("this processor runs the baseline build only");
    return;
  }
  constexpr int kChannels = 10;
  const Mesh base = BenchGrid(side);
  const int n = base.getNumVerts();
  const std::vector<Point3> R(base.verts.data(), base.verts.data() + n);
  std::vector<std::vector<Point3>> targets(kChannels, R);
  std::vector<SingleTargetOffset> passes;
  for (int c = 0; c < kChannels; ++c) {
    // Lifts z by 0 to 0.06 in a pattern shifted per channel: k = 5 in channel 3 gives 8 % 7 = 1,
    // so 0.01.
    for (int k = 0; k < n; ++k) targets[c][k].z += 0.01f * static_cast<float>((k + c) % 7);
    // The pass is given raw pointers, so targets and R must not be resized or destroyed before the
    // timed loop ends.
    passes.push_back({targets[c].data(), R.data(), nullptr, nullptr, nullptr, 0, 0, 0.5f});
  }
  std::vector<Point3> offsets(n);
  ForceBaselineObjectSpacePasses(baseline);
  for (auto _ : state) {
    ApplyObjectSpacePasses(passes, 0, n, offsets.data(), nullptr);
    benchmark::DoNotOptimize(offsets.data());
  }
  ForceBaselineObjectSpacePasses(false);
  // Counts vertices, not vertices times channels: side 100 adds 10000 per iteration although ten
  // passes run.
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_ObjectSpacePasses)
    ->ArgNames({"side", "baseline"})
    ->ArgsProduct({{100, 317, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
