// The tool's OBJ reader against tinyobjloader on a 1000 x 1000 grid (1M vertices, 1M
// texture coordinates, 998k quads written as v/vt corners), and the reader's peak heap
// while reading that grid from a file, relative to the size of the mesh it returns.
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "allocation_counter.h"
#include "app/io/atomic_file.h"
#include "app/io/obj_reader.h"
#include "app/io/obj_writer.h"

namespace {
constexpr int kSide = 1000;

PolyMeshData Grid() {
  PolyMeshData m;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      const float x = static_cast<float>(i) * 0.01f, y = static_cast<float>(j) * 0.01f;
      m.positions.push_back({x, y, 0.25f * x * y});
      m.uvs.push_back({x * 0.1f, y * 0.1f, 0.0f});
    }
  for (int j = 0; j + 1 < kSide; ++j)
    for (int i = 0; i + 1 < kSide; ++i) {
      const int a = j * kSide + i;
      m.faceSizes.push_back(4);
      for (int v : {a, a + 1, a + kSide + 1, a + kSide}) {
        m.cornerVerts.push_back(v);
        m.cornerUVs.push_back(v);
      }
    }
  return m;
}

const std::string& GridText() {
  static const std::string text = [] {
    const PolyMeshData m = Grid();
    return FormatObj(m, m.positions);
  }();
  return text;
}

template <typename T>
size_t Bytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

void BM_StrictObjReader(benchmark::State& state) {
  const std::string& text = GridText();
  for (auto _ : state) benchmark::DoNotOptimize(ParseObjText(text, "grid.obj"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrictObjReader)->Unit(benchmark::kMillisecond);

// The library's parse alone, without turning its result into our mesh.
void BM_TinyObjLoader(benchmark::State& state) {
  const std::string& text = GridText();
  tinyobj::ObjReaderConfig config;
  config.triangulate = false;
  config.vertex_color = false;
  for (auto _ : state) {
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(text, "", config)) state.SkipWithError("tinyobjloader failed");
    benchmark::DoNotOptimize(reader.GetAttrib().vertices.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TinyObjLoader)->Unit(benchmark::kMillisecond);

// Peak heap above what was live before ReadObjFile, divided by the returned mesh's size.
void BM_StrictObjReaderPeakMemory(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvane_obj_reader_bench.obj";
  WriteFileAtomically(file, GridText());
  double ratio = 0.0, meshBytes = 0.0;
  for (auto _ : state) {
    const size_t before = LiveBytes();
    ResetPeakBytes();
    const PolyMeshData m = ReadObjFile(file);
    meshBytes =
        static_cast<double>(Bytes(m.positions) + Bytes(m.faceSizes) + Bytes(m.cornerVerts) + Bytes(m.uvs) + Bytes(m.cornerUVs));
    ratio = static_cast<double>(PeakBytes() - before) / meshBytes;
  }
  std::filesystem::remove(file);
  state.counters["mesh_MB"] = meshBytes / 1e6;
  state.counters["peak_over_mesh"] = ratio;
}
BENCHMARK(BM_StrictObjReaderPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
