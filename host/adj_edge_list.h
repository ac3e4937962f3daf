#pragma once
// The adjacent-edge list of a triangle mesh: each edge once, with its two vertices and the
// faces on either side.
#include "host/mesh.h"
#include "host/tab.h"
#include "host/vertex_pair_table.h"

inline constexpr DWORD UNDEFINED = 0xFFFFFFFF;

struct MEdge {
  DWORD v[2] = {UNDEFINED, UNDEFINED};
  DWORD f[2] = {UNDEFINED, UNDEFINED};  // f[1] is UNDEFINED on a border
  bool operator==(const MEdge&) const = default;
};

class AdjEdgeList {
 public:
  // Order of `edges`: faces are walked in index order and each face's edges (v0,v1),
  // (v1,v2), (v2,v0) in that order; an entry is appended the first time its vertex pair is
  // met, with v as met and f[0] that face. The next face on the same pair becomes f[1];
  // further faces on it (non-manifold) are not recorded, so each pair appears once. Faces
  // with a corner outside the vertices add nothing; a repeated corner gives an entry whose
  // two vertices are equal.
  explicit AdjEdgeList(const Mesh& mesh);

  Tab<MEdge> edges;
  int nverts = 0;

  // The entry joining a and b in either direction, or -1.
  int FindEdge(DWORD a, DWORD b) const;
  // The entry of edge k (0..2) of face f, or -1 when the face added none.
  int FaceEdge(int f, int k) const;

 private:
  Tab<int> faceEdges_;  // 3 per face
  VertexPairTable pairs_;
};
