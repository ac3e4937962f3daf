#pragma once
// Per vertex, the face corners that reach it, in face order (faces in index order, corners
// 0, 1, 2). Gathering per vertex over this list visits the contributions to a vertex in
// exactly the order a sequential loop over the faces would, so per-vertex sums come out
// bit for bit the same while the vertices are processed in parallel.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "frames/limit_positions.h"
#include "host/mesh.h"
#include "host/tab.h"

// Vertices go through the edge blend in aligned blocks of this many, each block reading only
// the faces between the first and the last its corners reach.
inline constexpr int kFaceSpanBlock = 64;

struct VertexCorners {
  int vertexCount = 0;
  // Corners of vertex v: corners[start[v]] .. corners[start[v + 1] - 1], each 3 * f + k.
  std::vector<int> start;
  std::vector<int> corners;
  // 1 for a face whose three corners are usable vertices; other faces take no part.
  std::vector<uint8_t> faceUsed;
  // The most faces, first to last, that the corners of any block of vertices
  // [k * kFaceSpanBlock, (k + 1) * kFaceSpanBlock) reach; 0 when no vertex has a corner.
  int maxFaceSpan = 0;
  // How many faces the blend measures walking every block in order through a ring sized for
  // maxFaceSpan: the face count when the blocks move steadily forward through the faces, up
  // to blocks times maxFaceSpan when they jump about.
  int64_t windowMeasures = 0;

  int Begin(int v) const { return start[static_cast<size_t>(v)]; }
  int End(int v) const { return start[static_cast<size_t>(v) + 1]; }

  // The first and the last face the corners of vertices [first, end) reach; false when none
  // of them has a corner. Each vertex lists its corners in face order, so only the first and
  // the last corner of each vertex are read.
  bool FacesReached(int first, int end, int& low, int& high) const {
    low = INT_MAX;
    high = -1;
    for (int v = first; v < end; ++v) {
      if (Begin(v) == End(v)) continue;
      low = std::min(low, corners[static_cast<size_t>(Begin(v))] / 3);
      high = std::max(high, corners[static_cast<size_t>(End(v)) - 1] / 3);
    }
    return high >= 0;
  }
};

// The corner lists of the mesh's faces for vertexCount vertices, of which the first
// `usable` may be reached. The last result is kept for the calling thread and returned
// again while the faces' vertex indices and both counts are unchanged; the reference stays
// valid until the next call on the same thread.
const VertexCorners& CornersOf(const Mesh& mesh, int vertexCount, int usable);

// The same for the positions of a vertex limit array over the faces of a face list: "vertex"
// k is limit position k, face f of faceUsed and of each corner 3 * f + k is position f of the
// list. A listed face is used when it is a face of the mesh with every corner inside it; a
// corner goes to the first position of its vertex, and a corner of an unlisted vertex to
// none. Made afresh on every call.
void ListedCornersOf(const Mesh& mesh, const Tab<int32_t>& faceList, const LimitPositions& positions, int positionCount,
                     VertexCorners& out);
