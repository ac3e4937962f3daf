#include "frames/frame_passes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "frames/face_window.h"
#include "frames/frame_math.h"
#include "frames/vertex_corners.h"
#include "frames/weighted_edge_blend.h"
#include "host/parallel.h"

// What the edge blend's face records are measured from: face f of the corner lists is mesh
// face faceIndex[f] (face f when faceIndex is null), measured when faceUsed[f].
struct FaceSource {
  const Mesh& mesh;
  const uint8_t* faceUsed;
  const int32_t* faceIndex;
  bool weighted;  // with the corner angles
};

// A blend and the records it reads: face f's record is faces[f & faceMask].
struct BlendWithFaces : VertexBlend {
  const BlendFace* faces;
  int faceMask;
};

// A thread's ring of face records: face f at faces[f & mask], mask + 1 the ring's size.
struct FaceWindow {
  BlendFace* faces;
  int mask;
  FaceWindowSpan held;
};

namespace baseline {
#include "frames/frame_pass_bodies.h"
}  // namespace baseline

// The same bodies for x86-64-v3 and x86-64-v4, their instruction sets named one by one (a
// target of another arch would keep the baseline inline functions from being inlined here).
// Every header the bodies use is included above, so the inline functions and templates they
// reach keep their baseline definitions: only the functions defined in these regions take
// the wider instruction sets, and no symbol they share with the rest of the program is built
// for them. Fused multiply-add is among the instructions, but the build never contracts a
// product and a sum into one (-ffp-contract=off), so every operation still rounds alone.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELVANE_FRAME_PASSES_WIDE 1
#pragma GCC push_options
#pragma GCC target("avx,avx2,bmi,bmi2,f16c,fma,lzcnt,movbe,popcnt,sse3,ssse3,sse4.1,sse4.2")
namespace v3 {
#include "frames/frame_pass_bodies.h"
}  // namespace v3
#pragma GCC pop_options
// The blocks' loops run eight doubles or sixteen floats to a register here: the roots and
// divisions that bound the passes then go twice as many lanes at a time.
#pragma GCC push_options
#pragma GCC target( \
    "avx,avx2,bmi,bmi2,f16c,fma,lzcnt,movbe,popcnt,sse3,ssse3,sse4.1,sse4.2,avx512f,avx512bw,avx512cd,avx512dq,avx512vl,prefer-vector-width=512")
namespace v4 {
#include "frames/frame_pass_bodies.h"
}  // namespace v4
#pragma GCC pop_options
#endif

namespace {

std::atomic<FramePassesBuild> buildLimit{FramePassesBuild::kV4};
std::atomic<FaceRecordPath> forcedPath{FaceRecordPath::kChosen};

// The widest face span a block may have for the blend to measure faces block by block: a
// thread's ring of this many records (88 bytes each) still fits in a core's second-level
// cache only when much smaller, but wider spans are rare enough to take the whole table.
constexpr int kMaxWindowFaces = 1 << 15;
// Measuring a face costs about what writing its record out and reading it back does, so the
// rings pay while the blocks measure little more than every face once: at most 5 quarters
// of the face count.
constexpr int64_t kMaxWindowMeasureQuarters = 5;
// The fewest entries, in face spans, a thread's range of the blockwise blend holds.
constexpr int kGrainFaceSpans = 4;

}  // namespace

FramePassesBuild WidestFramePassesBuild() {
#ifdef KELVANE_FRAME_PASSES_WIDE
  static const FramePassesBuild widest = __builtin_cpu_supports("x86-64-v4")   ? FramePassesBuild::kV4
                                         : __builtin_cpu_supports("x86-64-v3") ? FramePassesBuild::kV3
                                                                               : FramePassesBuild::kBaseline;
  return widest;
#else
  return FramePassesBuild::kBaseline;
#endif
}

FramePassesBuild FramePassesBuildInUse() {
  return std::min(WidestFramePassesBuild(), buildLimit.load(std::memory_order_relaxed));
}

void LimitFramePasses(FramePassesBuild build) { buildLimit.store(build, std::memory_order_relaxed); }

// Calls the pass's build the processor runs.
#ifdef KELVANE_FRAME_PASSES_WIDE
#define KELVANE_RUN_PASS(pass, ...)                                 \
  do {                                                              \
    const FramePassesBuild build = FramePassesBuildInUse();         \
    if (build == FramePassesBuild::kV4) v4::pass(__VA_ARGS__);      \
    else if (build == FramePassesBuild::kV3) v3::pass(__VA_ARGS__); \
    else baseline::pass(__VA_ARGS__);                               \
  } while (false)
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

void ForceFaceRecordPath(FaceRecordPath path) { forcedPath.store(path, std::memory_order_relaxed); }

namespace {

// Every face measured into one table, then every entry blended from it.
void BlendThroughFaceTable(const FaceSource& source, const VertexBlend& settings, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  thread_local std::vector<BlendFace> facesScratch;
  std::vector<BlendFace>& faces = facesScratch;
  faces.resize(settings.vc.faceUsed.size());
  ParallelFor(0, static_cast<int>(faces.size()),
              [&](int lo, int hi) { KELVANE_RUN_PASS(BlendFaceRange, source, faces.data(), -1, lo, hi); });
  const BlendWithFaces blend{settings, faces.data(), -1};
  Matrix3* u = uTable.data();
  Matrix3* v = vTable.data();
  // Each entry blends its corners in face order; each corner's weights belong to one entry.
  ParallelFor(0, uTable.Count(), [&](int lo, int hi) { KELVANE_RUN_PASS(BlendVertexRange, blend, u, v, lo, hi); });
}

// Each range of entries measures its blocks' faces into its thread's ring as it goes.
void BlendThroughWindows(const FaceSource& source, const VertexBlend& settings, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  const int size = FaceWindowSize(settings.vc.maxFaceSpan);
  Matrix3* u = uTable.data();
  Matrix3* v = vTable.data();
  // A range first measures the faces its first blocks share with the range before it: about
  // one block's span. Ranges many spans long keep that repeated work small.
  const int grain = static_cast<int>(std::min<int64_t>(INT_MAX, int64_t{kGrainFaceSpans} * settings.vc.maxFaceSpan));
  ParallelFor(0, uTable.Count(), grain, [&](int lo, int hi) {
    thread_local std::vector<BlendFace> ringScratch;  // the worker's own ring
    if (ringScratch.size() < static_cast<size_t>(size)) ringScratch.resize(static_cast<size_t>(size));
    FaceWindow window{ringScratch.data(), size - 1, {}};
    const BlendWithFaces blend{settings, window.faces, window.mask};
    KELVANE_RUN_PASS(BlendWindowedRange, blend, source, window, u, v, lo, hi);
  });
}

// Whether measuring block by block pays for this mesh.
bool WindowsPay(const VertexCorners& vc) {
  const auto faces = static_cast<int64_t>(vc.faceUsed.size());
  return vc.maxFaceSpan <= kMaxWindowFaces && 4 * vc.windowMeasures <= kMaxWindowMeasureQuarters * faces;
}

}  // namespace

void BlendVertexFrames(const Mesh& mesh, const VertexBlend& blend, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  const FaceSource source{mesh, blend.vc.faceUsed.data(), blend.faceIndex, blend.weighted};
  const FaceRecordPath forced = forcedPath.load(std::memory_order_relaxed);
  const bool windows = forced == FaceRecordPath::kChosen ? WindowsPay(blend.vc) : forced == FaceRecordPath::kWindows;
  if (windows) BlendThroughWindows(source, blend, uTable, vTable);
  else BlendThroughFaceTable(source, blend, uTable, vTable);
}
