#include "frames/vertex_corners.h"

#include <algorithm>

#include "frames/face_window.h"
#include "frames/frame_math.h"
#include "host/content_stamp.h"
#include "host/parallel.h"

namespace {

struct CornerCache {
  VertexCorners table;
  int usable = -1;
  std::vector<DWORD> faceVerts;  // the topology the table was built for
  ContentStamp facesStamp;       // a copy of the faces faceVerts were read from
};

bool SameTopology(CornerCache& c, const Mesh& mesh, int vertexCount, int usable) {
  if (c.table.vertexCount != vertexCount || c.usable != usable) return false;
  const size_t n = static_cast<size_t>(mesh.getNumFaces());
  if (c.faceVerts.size() != 3 * n) return false;
  // A mesh whose faces nothing wrote since they were last read here (a result the host
  // copies positions into, frame after frame) is not compared again.
  if (c.facesStamp.Matches(mesh.faces.Stamp())) return true;
  const Face* faces = mesh.faces.data();
  const DWORD* stored = c.faceVerts.data();
  // A comparison reads the whole face list: a pass the size of the mesh, made parallel.
  const bool changed = ParallelAnyOf(0, static_cast<int>(n), [&](int lo, int hi) {
    for (int f = lo; f < hi; ++f) {
      const DWORD* s = stored + 3 * static_cast<size_t>(f);
      if (faces[f].v[0] != s[0] || faces[f].v[1] != s[1] || faces[f].v[2] != s[2]) return true;
    }
    return false;
  });
  if (!changed) c.facesStamp.CopiedFrom(mesh.faces.Stamp());
  return !changed;
}

// The widest face span of t's aligned blocks.
int MaxFaceSpan(const VertexCorners& t) {
  int widest = 0;
  for (int first = 0; first < t.vertexCount; first += kFaceSpanBlock) {
    int low = 0, high = 0;
    if (t.FacesReached(first, std::min(t.vertexCount, first + kFaceSpanBlock), low, high))
      widest = std::max(widest, high - low + 1);
  }
  return widest;
}

int64_t WindowMeasures(const VertexCorners& t) {
  const int size = FaceWindowSize(t.maxFaceSpan);
  FaceWindowSpan held;
  int64_t measured = 0;
  for (int first = 0; first < t.vertexCount; first += kFaceSpanBlock) {
    int low = 0, high = 0;
    if (!t.FacesReached(first, std::min(t.vertexCount, first + kFaceSpanBlock), low, high)) continue;
    const int lacking = held.Cover(low, high + 1, size);
    measured += held.hi - lacking;
  }
  return measured;
}

// Fills t for slotCount slots from faceCount faces: faceAt(f) is face f, or null when it
// takes no part; slotOf(v) is the slot a corner of vertex v goes to, or -1 for none.
template <typename FaceAt, typename SlotOf>
void Gather(VertexCorners& t, int slotCount, int faceCount, FaceAt faceAt, SlotOf slotOf) {
  t.vertexCount = slotCount;
  t.faceUsed.resize(static_cast<size_t>(faceCount));
  t.start.assign(static_cast<size_t>(slotCount) + 1, 0);
  for (int f = 0; f < faceCount; ++f) {
    const Face* face = faceAt(f);
    t.faceUsed[static_cast<size_t>(f)] = face != nullptr ? 1 : 0;
    if (face == nullptr) continue;
    for (int k = 0; k < 3; ++k) {
      const int slot = slotOf(face->v[k]);
      if (slot >= 0) ++t.start[static_cast<size_t>(slot) + 1];
    }
  }
  for (size_t v = 0; v < static_cast<size_t>(slotCount); ++v) t.start[v + 1] += t.start[v];
  t.corners.resize(static_cast<size_t>(t.start.back()));
  std::vector<int> next(t.start.begin(), t.start.end() - 1);
  for (int f = 0; f < faceCount; ++f) {
    if (!t.faceUsed[static_cast<size_t>(f)]) continue;
    const Face* face = faceAt(f);
    for (int k = 0; k < 3; ++k) {
      const int slot = slotOf(face->v[k]);
      if (slot >= 0) t.corners[static_cast<size_t>(next[static_cast<size_t>(slot)]++)] = 3 * f + k;
    }
  }
  t.maxFaceSpan = MaxFaceSpan(t);
  t.windowMeasures = WindowMeasures(t);
}

void Build(CornerCache& c, const Mesh& mesh, int vertexCount, int usable) {
  const int faceCount = mesh.getNumFaces();
  c.facesStamp.CopiedFrom(mesh.faces.Stamp());
  c.usable = usable;
  c.faceVerts.resize(3 * static_cast<size_t>(faceCount));
  for (int f = 0; f < faceCount; ++f)
    for (int k = 0; k < 3; ++k) c.faceVerts[3 * static_cast<size_t>(f) + static_cast<size_t>(k)] = mesh.faces[f].v[k];
  Gather(
      c.table, vertexCount, faceCount,
      [&](int f) -> const Face* { return FaceInRange(mesh.faces[f], usable) ? &mesh.faces[f] : nullptr; },
      [](DWORD v) { return static_cast<int>(v); });
}

}  // namespace

const VertexCorners& CornersOf(const Mesh& mesh, int vertexCount, int usable) {
  thread_local CornerCache cache;
  // Clamped before the comparison, so a repeated negative count matches the stored 0.
  vertexCount = std::max(0, vertexCount);
  if (!SameTopology(cache, mesh, vertexCount, usable)) Build(cache, mesh, vertexCount, usable);
  return cache.table;
}

void ListedCornersOf(const Mesh& mesh, const Tab<int32_t>& faceList, const LimitPositions& positions, int positionCount,
                     VertexCorners& out) {
  const int faceCount = mesh.getNumFaces();
  const int vertCount = mesh.getNumVerts();
  Gather(
      out, positionCount, faceList.Count(),
      [&](int i) -> const Face* {
        const int f = faceList[i];
        return f >= 0 && f < faceCount && FaceInRange(mesh.faces[f], vertCount) ? &mesh.faces[f] : nullptr;
      },
      [&](DWORD v) { return positions.First(static_cast<int32_t>(v)); });
}
