// The write-back's carry of offsets out of their stack frames alone, one thread, in the
// processor's build and in the baseline one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "eval/inverse_frame_offsets.h"

namespace {

// Skips the non-baseline run when the AVX2 build cannot be used, since it would only time the
// baseline code under the wrong label.
void BM_CarryThroughInverseFrames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool baseline = state.range(1) != 0;
  if (!baseline && !InverseFrameOffsetsUseAvx2()) {
    state.SkipWithError("this processor runs the baseline build only");
    return;
  }
  std::vector<Matrix3> frames(n);
  std::vector<Point3> offsets(n), carried(n);
  for (int k = 0; k < n; ++k) {
    const float s = static_cast<float>(k);
    // Both angles depend on k, so neighbouring vertices get different frames, and a product of
    // rotations can always be inverted.
    frames[k] = RotateZMatrix(0.001f * s) * RotateXMatrix(std::sin(s));
    frames[k].SetTrans({0.0f, 0.0f, 0.0f});
    offsets[k] = {0.01f * std::cos(s), 0.02f, -0.01f * s / static_cast<float>(n)};
  }
  // The choice outlasts this call, so it is put back after the loop; otherwise later benchmarks in
  // the process would inherit it.
  ForceBaselineInverseFrameOffsets(baseline);
  for (auto _ : state) {
    CarryThroughInverseFrames(offsets.data(), frames.data(), n, carried.data());
    benchmark::DoNotOptimize(carried.data());
  }
  ForceBaselineInverseFrameOffsets(false);
  state.SetItemsProcessed(state.iterations() * n);
}

// 100489 is 317 x 317 vertices.
BENCHMARK(BM_CarryThroughInverseFrames)
    ->ArgNames({"vertices", "baseline"})
    ->ArgsProduct({{100489}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
