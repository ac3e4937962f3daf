#include "frames/frame_passes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "frames/frame_math.h"
#include "frames/vertex_corners.h"
#include "frames/weighted_edge_blend.h"
#include "host/parallel.h"

namespace baseline {
#include "frames/frame_pass_bodies.h"
}  // namespace baseline

// The same bodies for x86-64-v3, its instruction sets named one by one (a target of another
// arch would keep the baseline inline functions from being inlined here). Every header the
// bodies use is included above, so the inline functions and templates they reach keep their
// baseline definitions: only the functions defined in this region take the wider
// instruction set, and no symbol they share with the rest of the program is built for it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELVANE_FRAME_PASSES_V3 1
#pragma GCC push_options
#pragma GCC target("avx,avx2,bmi,bmi2,f16c,fma,lzcnt,movbe,popcnt,sse3,ssse3,sse4.1,sse4.2")
namespace v3 {
#include "frames/frame_pass_bodies.h"
}  // namespace v3
#pragma GCC pop_options
#endif

namespace {

std::atomic<bool> forceBaseline{false};

bool ProcessorHasV3() {
#ifdef KELVANE_FRAME_PASSES_V3
  static const bool has = __builtin_cpu_supports("x86-64-v3") != 0;
  return has;
#else
  return false;
#endif
}

}  // namespace

bool FramePassesUseV3() { return ProcessorHasV3() && !forceBaseline.load(std::memory_order_relaxed); }

void ForceBaselineFramePasses(bool force) { forceBaseline.store(force, std::memory_order_relaxed); }

// Calls the pass's build the processor runs.
#ifdef KELVANE_FRAME_PASSES_V3
#define KELVANE_RUN_PASS(pass, ...) (FramePassesUseV3() ? v3::pass(__VA_ARGS__) : baseline::pass(__VA_ARGS__))
#else
#define KELVANE_RUN_PASS(pass, ...) baseline::pass(__VA_ARGS__)
#endif

void ComputeFaceGeometry(const Mesh& mesh, const std::vector<uint8_t>& faceUsed, bool angles, std::vector<FaceGeometry>& out) {
  out.resize(faceUsed.size());
  ParallelFor(0, static_cast<int>(faceUsed.size()),
              [&](int lo, int hi) { KELVANE_RUN_PASS(FaceGeometryRange, mesh, faceUsed.data(), angles, out.data(), lo, hi); });
}

void VertexNormals(const VertexCorners& corners, const std::vector<FaceGeometry>& faces, bool weighted,
                   std::vector<Point3>& normals) {
  normals.resize(static_cast<size_t>(corners.vertexCount));
  ParallelFor(0, corners.vertexCount, [&](int lo, int hi) {
    KELVANE_RUN_PASS(VertexNormalRange, corners, faces.data(), weighted, normals.data(), lo, hi);
  });
}

void MeasureBlendFaces(const Mesh& mesh, const std::vector<uint8_t>& faceUsed, const int32_t* faceIndex, bool weighted,
                       std::vector<BlendFace>& faces) {
  faces.resize(faceUsed.size());
  ParallelFor(0, static_cast<int>(faceUsed.size()), [&](int lo, int hi) {
    KELVANE_RUN_PASS(BlendFaceRange, mesh, faceUsed.data(), faceIndex, weighted, faces.data(), lo, hi);
  });
}

void BlendVertexFrames(const VertexBlend& blend, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  Matrix3* u = uTable.data();
  Matrix3* v = vTable.data();
  // Each entry blends its corners in face order; each corner's weights belong to one entry.
  ParallelFor(0, uTable.Count(), [&](int lo, int hi) { KELVANE_RUN_PASS(BlendVertexRange, blend, u, v, lo, hi); });
}
