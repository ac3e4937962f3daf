// The preview page against the PC2 cache of the same bake: a 100k-vertex grid under a
// 30-frame animation with one surface-space channel. Whole bakes to each output, and the
// writing alone. The page size is reported as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/bake/bake_runner.h"
#include "app/io/obj_writer.h"
#include "app/io/pc2_file.h"
#include "app/preview/preview_page.h"
#include "app/scene/scene_builder.h"
#include "app/scene/scene_description.h"

namespace fs = std::filesystem;

namespace {
constexpr int kSide = 317;  // 100,489 vertices
// Frame ranges in this benchmark include both ends, so 30 frames run from 0 to kFrames - 1 = 29,
// while the cache's sample count is kFrames itself.
constexpr int kFrames = 30;

PolyMeshData Grid() {
  PolyMeshData m;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) m.positions.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
  for (int j = 0; j + 1 < kSide; ++j)
    for (int i = 0; i + 1 < kSide; ++i) {
      const int a = j * kSide + i;
      m.faceSizes.push_back(4);
      // Corners run counter-clockwise seen from +z. For i = 0, j = 1, a is 317 and the quad is
      // 317, 318, 635, 634; swapping the last two would make it cross itself.
      m.cornerVerts.insert(m.cornerVerts.end(), {a, a + 1, a + kSide + 1, a + kSide});
    }
  return m;
}

// A temporary folder for the process, removed at exit.
struct TemporaryFolder {
  // The process id keeps two benchmark runs at the same time from sharing, and then deleting, one
  // folder.
  fs::path path = fs::temp_directory_path() / ("kelvane_preview_bench_" + std::to_string(::getpid()));
  TemporaryFolder() { fs::create_directories(path); }
  ~TemporaryFolder() {
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Writes the scene files once per process.
const fs::path& SceneFolder() {
  // The folder must be set up before dir, whose initializer writes into it. Both are function
  // statics, so the files are written on the first call only and stay until exit.
  static const TemporaryFolder folder;
  static const fs::path dir = [] {
    const fs::path d = folder.path;
    const PolyMeshData grid = Grid();
    std::vector<Point3> bump = grid.positions;
    // Only z changes, so the bump keeps the grid's vertex order and faces, and target vertex k
    // still belongs to base vertex k.
    for (Point3& p : bump) p.z += 0.5f * std::sin(0.05f * p.x) * std::cos(0.04f * p.y);
    WriteObjFile(d / "grid.obj", grid, grid.positions);
    WriteObjFile(d / "bump.obj", grid, bump);
    PointCacheData anim;
    anim.numPoints = grid.NumVerts();
    anim.numSamples = kFrames;
    // Samples are stored one whole frame after another, so vertex k of frame f is at f * numPoints
    // + k.
    for (int f = 0; f < kFrames; ++f)
      for (const Point3& p : grid.positions) {
        // The bend grows with the frame and with x. Frame 0 has angle 0 and is the rest pose; at
        // frame 29 the far edge, x = 316, turns by 0.01 * 29 * 316 / 317, about 0.289 radians.
        const float a = 0.01f * static_cast<float>(f) * p.x / kSide;
        anim.points.push_back({p.x * std::cos(a), p.y, p.x * std::sin(a)});
      }
    WritePC2File(d / "bend.pc2", anim);
    // In nlohmann::json a brace list whose elements are all pairs starting with a string becomes
    // an object, and other lists become arrays. The extra braces around the single channel and its
    // single target therefore make them arrays of one object.
    const nlohmann::json scene = {
        {"nodes",
         {{{"name", "grid"}, {"obj", "grid.obj"}, {"animation", {{"pc2", "bend.pc2"}}}},
          {{"name", "bump"}, {"obj", "bump.obj"}}}},
        {"modifier", {{"nodes", {"grid"}}}},
        {"channels", {{{"name", "bump"}, {"targets", {{{"node", "bump"}}}}, {"settings", {{"MorphType", 1}}}}}},
        {"frames", {{"start", 0}, {"end", kFrames - 1}}}};
    // The temporary stream is closed at the end of this statement, so the text is on file before a
    // caller opens it.
    std::ofstream(d / "scene.json") << scene.dump(2);
    return d;
  }();
  return dir;
}

void Bake(benchmark::State& state, bool pc2, bool view) {
  const fs::path dir = SceneFolder();
  const SceneDescription description = ReadSceneFile(dir / "scene.json");
  for (auto _ : state) {
    // Building the scene stays outside the timing, and each bake gets its own scene instead of one
    // that an earlier bake has already evaluated.
    state.PauseTiming();
    BuiltScene built = BuildScene(description);
    BakeOptions options;
    options.startFrame = 0;
    options.endFrame = kFrames - 1;
    if (pc2) options.pc2 = dir / "out.pc2";
    if (view) options.view = dir / "preview.html";
    state.ResumeTiming();
    RunBake(built, options);
  }
  // The sizes are those of the files left by the last iteration, in units of 10^6 bytes.
  if (view) state.counters["page_MB"] = static_cast<double>(fs::file_size(dir / "preview.html")) / 1e6;
  if (pc2) state.counters["pc2_MB"] = static_cast<double>(fs::file_size(dir / "out.pc2")) / 1e6;
}

void BM_BakeToPC2(benchmark::State& state) { Bake(state, true, false); }
void BM_BakeToPreviewPage(benchmark::State& state) { Bake(state, false, true); }

// The writing alone: the 30 frames of the animation as the result, written as a PC2 and
// recorded and written as the page.
void BM_WritePC2(benchmark::State& state) {
  const fs::path dir = SceneFolder();
  const PointCacheData frames = ReadPC2File(dir / "bend.pc2");
  for (auto _ : state) WritePC2File(dir / "write.pc2", frames);
}

void BM_WritePreviewPage(benchmark::State& state) {
  const fs::path dir = SceneFolder();
  const PointCacheData frames = ReadPC2File(dir / "bend.pc2");
  BuiltScene built = BuildScene(ReadSceneFile(dir / "scene.json"));
  std::vector<Point3> result(static_cast<size_t>(frames.numPoints));
  for (auto _ : state) {
    PreviewRecorder recorder(built, "bench", 0, kFrames);
    // A recorder serves one iteration: for each frame the node is recorded before the frame
    // itself, and Finish follows the last frame. The copy into result is part of the measured
    // time.
    for (int f = 0; f < kFrames; ++f) {
      std::copy(frames.Sample(f), frames.Sample(f) + frames.numPoints, result.begin());
      recorder.RecordNode(0, f * TICKS_PER_FRAME, nullptr, result);
      recorder.RecordFrame(f * TICKS_PER_FRAME);
    }
    WritePreviewPage(dir / "write.html", recorder.Finish());
  }
  state.counters["page_MB"] = static_cast<double>(fs::file_size(dir / "write.html")) / 1e6;
}

// A whole bake is slow, so its count is fixed at three; the writing benchmarks let the library
// choose theirs.
BENCHMARK(BM_BakeToPC2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BakeToPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WritePC2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePreviewPage)->Unit(benchmark::kMillisecond);
}  // namespace
