#pragma once
// The host's triangle mesh: vertices, faces with edge-visibility flags, selections,
// vertex data channels and map channels. Map channel 0 holds vertex colours, channel 1
// the default texture coordinates; map face corners follow the geometric face corners.
#include <cstdint>

#include "host/bit_array.h"
#include "host/content_stamp.h"
#include "host/point3.h"
#include "host/stamped_tab.h"
#include "host/tab.h"

using DWORD = uint32_t;

// Face flags: visibility of the edges (v0,v1), (v1,v2), (v2,v0).
inline constexpr DWORD EDGE_A = 1;
inline constexpr DWORD EDGE_B = 2;
inline constexpr DWORD EDGE_C = 4;
inline constexpr DWORD EDGE_ALL = EDGE_A | EDGE_B | EDGE_C;

struct Face {
  DWORD v[3] = {0, 0, 0};
  DWORD flags = EDGE_ALL;
  DWORD smGroup = 0;

  void setVerts(DWORD a, DWORD b, DWORD c) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
  }
  void setEdgeVisFlags(bool a, bool b, bool c) {
    flags = (flags & ~EDGE_ALL) | (a ? EDGE_A : 0) | (b ? EDGE_B : 0) | (c ? EDGE_C : 0);
  }
  // Edge i runs from corner i to corner (i + 1) % 3.
  bool getEdgeVis(int i) const { return (flags & (EDGE_A << i)) != 0; }
  bool operator==(const Face&) const = default;
};

struct TVFace {
  DWORD t[3] = {0, 0, 0};
  void setTVerts(DWORD a, DWORD b, DWORD c) {
    t[0] = a;
    t[1] = b;
    t[2] = c;
  }
  bool operator==(const TVFace&) const = default;
};

using UVVert = Point3;
using VertColor = Point3;

struct MeshMap {
  bool supported = false;
  Tab<UVVert> tv;
  Tab<TVFace> tf;
  bool operator==(const MeshMap&) const = default;
};

// Selection levels of a triangle mesh.
inline constexpr DWORD MESH_OBJECT = 1;
inline constexpr DWORD MESH_VERTEX = 2;
inline constexpr DWORD MESH_FACE = 4;
inline constexpr DWORD MESH_EDGE = 8;

inline constexpr int MAX_MESHMAPS = 100;
inline constexpr int VDATA_SELECT = 0;  // soft selection values
inline constexpr int MAX_VDATA_CHANNELS = 4;

class Mesh {
 public:
  // Knows when it is an unchanged copy of another mesh's positions (see AssignAllButFaces).
  StampedTab<Point3> verts;
  // Knows when it is unchanged, so that what was worked out from the faces can be kept.
  StampedTab<Face> faces;
  BitArray vertSel;
  BitArray faceSel;
  BitArray edgeSel;  // 3 bits per face
  DWORD selLevel = MESH_OBJECT;

  Mesh();

  int getNumVerts() const { return verts.Count(); }
  // Resizes vertices and the per-vertex selection and data channels.
  void setNumVerts(int n);
  int getNumFaces() const { return faces.Count(); }
  // Resizes faces, the face and edge selections and the faces of every supported map.
  void setNumFaces(int n);
  Point3& getVert(int i) { return verts[i]; }
  const Point3& getVert(int i) const { return verts[i]; }
  void setVert(int i, const Point3& p) { verts[i] = p; }

  // Map channels 0..MAX_MESHMAPS-1.
  int getNumMaps() const { return maps_.Count(); }
  void setNumMaps(int n);
  bool mapSupport(int mp) const;
  // Turning support on sizes the map's faces to the face count, all corners 0.
  void setMapSupport(int mp, bool support = true);
  int getNumMapVerts(int mp) const;
  void setNumMapVerts(int mp, int n);
  UVVert* mapVerts(int mp);
  const UVVert* mapVerts(int mp) const;
  TVFace* mapFaces(int mp);
  const TVFace* mapFaces(int mp) const;
  int getNumMapFaces(int mp) const;
  MeshMap& Map(int mp);
  const MeshMap& Map(int mp) const;

  // Vertex colours live in map channel 0.
  void setNumVertCol(int n);
  void setNumVCFaces(int n);
  int getNumVertCol() const { return getNumMapVerts(0); }
  VertColor* vertCol() { return mapVerts(0); }
  TVFace* vcFace() { return mapFaces(0); }

  // Vertex data channels; channel 0 holds soft-selection weights.
  bool vDataSupport(int ch) const;
  void setVDataSupport(int ch, bool support = true);
  float* vertexFloat(int ch);
  const float* vertexFloat(int ch) const;
  // Entries in channel ch; equals the vertex count unless verts was resized directly.
  int vDataCount(int ch) const { return vDataSupport(ch) ? vdata_[ch].Count() : 0; }

  // The vertices of the current selection level: every vertex at object level, the
  // selected vertices at vertex level, the vertices of selected faces or edges at the
  // face and edge levels.
  BitArray VertexTempSel() const;
  // The same into sel, whose storage is reused when it is large enough.
  void VertexTempSel(BitArray& sel) const;

  // Becomes a copy of `from` except for the faces, which the caller knows to be equal
  // already: a mesh that moves frame after frame copies its positions, not its topology.
  // A part copied from `from` before and written by neither since is not copied again.
  void AssignAllButFaces(const Mesh& from);
  // Becomes equal to Mesh() again but keeps the storage of its tables (and of the maps a
  // fresh mesh has), so that a mesh rebuilt at every evaluation faults in no new pages.
  void Clear();
  // Stands for the maps: cleared by every write to them.
  const ContentStamp& MapsStamp() const { return mapsStamp_; }

  bool operator==(const Mesh&) const = default;

 private:
  static constexpr int kFreshMaps = 2;  // the vertex colours and the first texture map
  bool ValidMap(int mp) const { return mp >= 0 && mp < maps_.Count(); }
  // Every non-const accessor of the maps or the vertex data clears its stamp, as a stamped
  // table's writes do, so that a copy of an unchanged base skips them too.
  Tab<MeshMap> maps_;
  ContentStamp mapsStamp_;
  bool vdataSupported_[MAX_VDATA_CHANNELS] = {};
  Tab<float> vdata_[MAX_VDATA_CHANNELS];
  ContentStamp vdataStamp_;
};
