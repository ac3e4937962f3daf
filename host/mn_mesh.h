#pragma once
// The host's polygon mesh: vertices, polygons of any degree, the edges between them and the
// per-vertex edge and face lists, vertex data channels and per-polygon map channels.
//
// Polygons are the primary data. Edges and the per-vertex lists are derived from them by
// FillInMesh, which must be called again after the polygons change. Vertex numbering is
// the caller's: dead vertices keep their slot, so indices never shift.
#include <cstdint>
#include <initializer_list>

#include "host/bit_array.h"
#include "host/content_stamp.h"
#include "host/point3.h"
#include "host/stamped_tab.h"
#include "host/tab.h"

using DWORD = uint32_t;

// Component flags.
inline constexpr DWORD MN_SEL = 1 << 0;
inline constexpr DWORD MN_DEAD = 1 << 1;
// Edge flag: the edge is hidden (drawn and blurred along as if absent in triangle form).
inline constexpr DWORD MN_EDGE_INVIS = 1 << 2;

// Selection levels of a polygon mesh.
inline constexpr int MNM_SL_OBJECT = 0;
inline constexpr int MNM_SL_VERTEX = 1;
inline constexpr int MNM_SL_EDGE = 2;
inline constexpr int MNM_SL_FACE = 3;

inline constexpr int MNM_MAX_MAPS = 100;
inline constexpr int MNM_MAX_VDATA_CHANNELS = 4;
inline constexpr int MNM_VDATA_SELECT = 0;  // soft selection values

class MNFlagged {
 public:
  DWORD flags = 0;
  bool GetFlag(DWORD f) const { return (flags & f) != 0; }
  void SetFlag(DWORD f, bool on = true) { flags = on ? (flags | f) : (flags & ~f); }
  void ClearFlag(DWORD f) { flags &= ~f; }
  bool operator==(const MNFlagged&) const = default;
};

struct MNVert : MNFlagged {
  Point3 p;
  bool operator==(const MNVert&) const = default;
};

struct MNEdge : MNFlagged {
  int v1 = -1, v2 = -1;  // v1 -> v2 runs along the winding of f1
  int f1 = -1, f2 = -1;  // the faces on either side; f2 is -1 on a border
  // The face on the other side of f, or -1.
  int OtherFace(int f) const { return f == f1 ? f2 : f1; }
  bool operator==(const MNEdge&) const = default;
};

struct MNFace : MNFlagged {
  Tab<int> vtx;  // corners in winding order
  Tab<int> edg;  // edg[k] joins vtx[k] and vtx[(k + 1) % deg]; filled by FillInMesh
  DWORD smGroup = 0;

  int Deg() const { return vtx.Count(); }
  void SetVerts(std::initializer_list<int> corners);
  void SetVerts(int deg, const int* corners);
  bool operator==(const MNFace&) const = default;
};

// A map face: one map vertex per corner of the polygon with the same index.
struct MNMapFace {
  Tab<int> tv;
  int Deg() const { return tv.Count(); }
  bool operator==(const MNMapFace&) const = default;
};

class MNMap : public MNFlagged {
 public:
  Tab<Point3> v;
  Tab<MNMapFace> f;
  bool operator==(const MNMap&) const = default;

  int VNum() const { return v.Count(); }
  int FNum() const { return f.Count(); }
  Point3* V(int i) { return InRange(i, v.Count()) ? &v[i] : nullptr; }
  MNMapFace* F(int i) { return InRange(i, f.Count()) ? &f[i] : nullptr; }
  const MNMapFace* F(int i) const { return InRange(i, f.Count()) ? &f[i] : nullptr; }
  void setNumVerts(int n) { v.SetCount(n); }
  void setNumFaces(int n) { f.SetCount(n); }
  // Active maps carry no MN_DEAD flag.
  bool Active() const { return !GetFlag(MN_DEAD); }
  // True when the map has one face per polygon of `faces`, each of the polygon's degree,
  // and every corner names one of its vertices; only such maps are carried by conversions.
  bool Consistent(const Tab<MNFace>& faces) const;

 private:
  static bool InRange(int i, int n) { return i >= 0 && i < n; }
};

class MNMesh {
 public:
  // Each knows when it is an unchanged copy of another mesh's (see AssignChanged), as do the
  // edges, per-vertex lists and maps together, and the vertex data.
  StampedTab<MNVert> v;
  StampedTab<MNFace> f;
  int selLevel = MNM_SL_OBJECT;

  MNMesh();
  // Stamps take no part.
  bool operator==(const MNMesh&) const = default;

  // Becomes a copy of `from`. A part copied from `from` before and written by neither since
  // is not copied again: a result copied from its base frame after frame copies what moved.
  void AssignChanged(const MNMesh& from);
  // Stands for the edges, the per-vertex lists and the maps: cleared by every write to them.
  const ContentStamp& TopologyStamp() const { return topologyStamp_; }

  int VNum() const { return v.Count(); }
  int FNum() const { return f.Count(); }
  int ENum() const { return e_.Count(); }
  Point3& P(int i) { return v[i].p; }
  const Point3& P(int i) const { return v[i].p; }
  MNVert* V(int i) { return i >= 0 && i < v.Count() ? &v[i] : nullptr; }
  const MNVert* V(int i) const { return i >= 0 && i < v.Count() ? &v[i] : nullptr; }
  MNFace* F(int i) { return i >= 0 && i < f.Count() ? &f[i] : nullptr; }
  const MNFace* F(int i) const { return i >= 0 && i < f.Count() ? &f[i] : nullptr; }
  MNEdge* E(int i) {
    topologyStamp_.Written();
    return i >= 0 && i < e_.Count() ? &e_[i] : nullptr;
  }
  const MNEdge* E(int i) const { return i >= 0 && i < e_.Count() ? &e_[i] : nullptr; }

  // Resizes the vertices and the vertex data channels; new vertices sit at the origin.
  void setNumVerts(int n);
  // Resizes the polygons and the faces of every active map (new map faces are empty).
  void setNumFaces(int n);
  int NewVert(const Point3& p);
  // Appends a polygon; every active map gets a map face of the same degree, corners 0.
  int NewFace(std::initializer_list<int> corners);

  // Derives the edges and the per-vertex edge and face lists from the polygons.
  // Order: polygons are walked in index order, each polygon's edges (vtx[k], vtx[k+1])
  // for k = 0..deg-1; an edge is created the first time its vertex pair is met, and a
  // later polygon with the same pair becomes its f2 (a third polygon on the same pair gets
  // a new edge). Per-vertex edge lists hold edge indices ascending, face lists face indices
  // ascending. Polygons with fewer than three corners, a corner outside the vertices or a
  // repeated corner are marked MN_DEAD and left out; returns false when any was. Edges are
  // made afresh, so edge flags must be set after this call.
  bool FillInMesh();
  // Edges and per-vertex lists are up to date with the polygons (FillInMesh ran since
  // the polygons last changed through setNumFaces or NewFace).
  bool EdgesFilled() const { return edgesFilled_; }
  // Per-vertex lists; an out-of-range vertex has none.
  int VEdgeCount(int vert) const { return ListCount(vedgStart_, vert); }
  int VEdge(int vert, int i) const { return vedg_[vedgStart_[vert] + i]; }
  int VFaceCount(int vert) const { return ListCount(vfacStart_, vert); }
  int VFace(int vert, int i) const { return vfac_[vfacStart_[vert] + i]; }

  // Maps 0..MNum()-1; map 0 holds vertex colours. A map slot exists once SetMapNum covers
  // it; it is active once InitMap ran (or its MN_DEAD flag is cleared by hand).
  int MNum() const { return maps_.Count(); }
  // Grows or shrinks the map slots (0..MNM_MAX_MAPS); new slots are inactive.
  void SetMapNum(int n);
  // The map, or nullptr outside 0..MNum()-1.
  MNMap* M(int mp);
  const MNMap* M(int mp) const;
  bool MapActive(int mp) const {
    const MNMap* m = M(mp);
    return m && m->Active();
  }
  // Activates map mp (growing the slots as needed) with one map vertex per vertex and map
  // faces equal to the polygons: white for map 0, the vertex positions otherwise.
  void InitMap(int mp);
  // Empties map mp and marks it inactive.
  void freeMap(int mp);

  // Vertex data channels; channel 0 holds soft-selection weights, one float per vertex.
  bool vDataSupport(int ch) const;
  void setVDataSupport(int ch, bool support = true);
  float* vertexFloat(int ch);
  const float* vertexFloat(int ch) const;
  // Entries in channel ch; equals VNum() unless v was resized directly.
  int vDataCount(int ch) const { return vDataSupport(ch) ? vdata_[ch].Count() : 0; }

  // The vertices of the current selection level, never dead ones: every vertex at object
  // level; at vertex level those whose flags masked by fmask equal fset (by default:
  // selected and not dead); at edge and face level the vertices of the edges or polygons
  // that pass the same test.
  BitArray VertexTempSel(DWORD fmask = MN_DEAD | MN_SEL, DWORD fset = MN_SEL) const;

 private:
  int ListCount(const Tab<int>& start, int vert) const {
    return edgesFilled_ && vert >= 0 && vert + 1 < start.Count() ? start[vert + 1] - start[vert] : 0;
  }
  bool FaceUsable(const MNFace& face) const;
  void BuildVertexLists();

  Tab<MNEdge> e_;
  Tab<int> vedgStart_, vedg_;  // per-vertex edge lists, laid out by vertex
  Tab<int> vfacStart_, vfac_;  // per-vertex face lists
  bool edgesFilled_ = false;
  Tab<MNMap> maps_;
  bool vdataSupported_[MNM_MAX_VDATA_CHANNELS] = {};
  Tab<float> vdata_[MNM_MAX_VDATA_CHANNELS];
  ContentStamp topologyStamp_;  // of e_, the lists, edgesFilled_ and maps_
  ContentStamp vdataStamp_;     // of vdataSupported_ and vdata_
};
