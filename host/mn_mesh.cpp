/*
 * Builds, resizes and copies a polygon mesh whose edges and per-vertex lists are derived data.
 * Edits to the polygons or the vertex count clear edgesFilled_, and FillInMesh then rebuilds the
 * edges and, through BuildVertexLists, the lists laid over them. Maps and vertex data channels are
 * resized along with the polygons and vertices they parallel. Methods that can change stamped data
 * report it to a stamp, and AssignChanged reads the stamps to skip parts that still match.
 */
#include "host/mn_mesh.h"

#include <algorithm>
#include <iterator>

#include "host/parallel_copy.h"
#include "host/vertex_pair_table.h"

// The edge indices belonged to the old corners, so they are dropped here and stay empty until
// FillInMesh runs again.
void MNFace::SetVerts(std::initializer_list<int> corners) {
  vtx.ZeroCount();
  for (int c : corners) vtx.Append(c);
  edg.ZeroCount();
}

void MNFace::SetVerts(int deg, const int* corners) {
  vtx.SetCount(deg);
  for (int k = 0; k < vtx.Count(); ++k) vtx[k] = corners[k];
  edg.ZeroCount();
}

// An inactive map is never consistent. The face counts are compared first, which keeps faces[i] in
// range in the loop.
bool MNMap::Consistent(const Tab<MNFace>& faces) const {
  if (!Active() || f.Count() != faces.Count()) return false;
  for (int i = 0; i < f.Count(); ++i) {
    if (f[i].Deg() != faces[i].Deg()) return false;
    for (int t : f[i].tv)
      if (!InRange(t, v.Count())) return false;
  }
  return true;
}

MNMesh::MNMesh() { SetMapNum(2); }

void MNMesh::AssignChanged(const MNMesh& from) {
  if (!v.IsUnchangedCopyOf(from.v)) {
    ParallelCopy(from.v.tab(), v.Mutable());
    v.MarkCopyOf(from.v);
  }
  if (!f.IsUnchangedCopyOf(from.f)) {
    f = from.f;
    f.MarkCopyOf(from.f);
  }
  selLevel = from.selLevel;
  // The edges, lists, edgesFilled_ and maps share one stamp, so they are copied together or not at
  // all; the stamp is taken over last, once the content matches.
  if (!topologyStamp_.Matches(from.topologyStamp_)) {
    e_ = from.e_;
    vedgStart_ = from.vedgStart_;
    vedg_ = from.vedg_;
    vfacStart_ = from.vfacStart_;
    vfac_ = from.vfac_;
    edgesFilled_ = from.edgesFilled_;
    maps_ = from.maps_;
    topologyStamp_.CopiedFrom(from.topologyStamp_);
  }
  if (!vdataStamp_.Matches(from.vdataStamp_)) {
    std::copy(std::begin(from.vdataSupported_), std::end(from.vdataSupported_), vdataSupported_);
    for (int ch = 0; ch < MNM_MAX_VDATA_CHANNELS; ++ch) vdata_[ch] = from.vdata_[ch];
    vdataStamp_.CopiedFrom(from.vdataStamp_);
  }
}

// Edges go stale here too, because the per-vertex start tables hold one entry more than the old
// vertex count. Map vertices are left alone: their number is independent of the mesh's.
void MNMesh::setNumVerts(int n) {
  vdataStamp_.Written();
  topologyStamp_.Written();
  v.SetCount(n);
  for (int ch = 0; ch < MNM_MAX_VDATA_CHANNELS; ++ch)
    if (vdataSupported_[ch]) vdata_[ch].SetCount(v.Count());
  edgesFilled_ = false;
}

void MNMesh::setNumFaces(int n) {
  topologyStamp_.Written();
  f.SetCount(n);
  // Inactive maps are skipped; InitMap sizes them when they are activated.
  for (MNMap& map : maps_)
    if (map.Active()) map.setNumFaces(f.Count());
  edgesFilled_ = false;
}

int MNMesh::NewVert(const Point3& p) {
  setNumVerts(v.Count() + 1);
  v[v.Count() - 1].p = p;
  return v.Count() - 1;
}

int MNMesh::NewFace(std::initializer_list<int> corners) {
  topologyStamp_.Written();
  MNFace face;
  face.SetVerts(corners);
  f.Append(face);
  for (MNMap& map : maps_) {
    if (!map.Active()) continue;
    map.setNumFaces(f.Count());
    map.f[f.Count() - 1].tv.SetCount(face.Deg());
  }
  edgesFilled_ = false;
  return f.Count() - 1;
}

// Passing this test is what lets FillInMesh and BuildVertexLists index by corner without checks.
// Corners 4, 7, 4 fail at k = 0, j = 2.
bool MNMesh::FaceUsable(const MNFace& face) const {
  const int deg = face.Deg();
  if (deg < 3) return false;
  for (int k = 0; k < deg; ++k) {
    const int a = face.vtx[k];
    if (a < 0 || a >= v.Count()) return false;
    for (int j = k + 1; j < deg; ++j)
      if (face.vtx[j] == a) return false;
  }
  return true;
}

bool MNMesh::FillInMesh() {
  topologyStamp_.Written();
  bool allUsable = true;
  VertexPairTable pairs(v.Count());
  for (MNFace& face : f) {
    face.edg.ZeroCount();
    // Polygons already dead are skipped without affecting the result, so a bad polygon makes only
    // the call that first marks it return false.
    if (face.GetFlag(MN_DEAD)) continue;
    if (!FaceUsable(face)) {
      face.SetFlag(MN_DEAD);
      allUsable = false;
      continue;
    }
    // This first pass only counts pairs, so that the table can reserve its room before the second
    // pass inserts edges.
    for (int k = 0; k < face.Deg(); ++k) pairs.Count(face.vtx[k], face.vtx[(k + 1) % face.Deg()]);
  }
  pairs.Reserve();

  e_.ZeroCount();
  for (int fi = 0; fi < f.Count(); ++fi) {
    MNFace& face = f[fi];
    if (face.GetFlag(MN_DEAD)) continue;
    face.edg.SetCount(face.Deg());
    for (int k = 0; k < face.Deg(); ++k) {
      const int a = face.vtx[k], b = face.vtx[(k + 1) % face.Deg()];
      // Only an edge with a free second side is accepted. With faces 0 to 3 all on one pair, face
      // 0 creates an edge, face 1 becomes its f2, face 2 finds it full and creates another, and
      // face 3 fills that one.
      int edge = pairs.Find(a, b, [&](int ei) { return e_[ei].f2 < 0 && e_[ei].f1 != fi; });
      if (edge >= 0) {
        e_[edge].f2 = fi;
      } else {
        MNEdge created;
        created.v1 = a;
        created.v2 = b;
        created.f1 = fi;
        edge = e_.Append(created);
        pairs.Insert(a, b, edge);
      }
      face.edg[k] = edge;
    }
  }
  BuildVertexLists();
  edgesFilled_ = true;
  return allUsable;
}

// Counts are stored one slot up, so that the running sum turns them into start offsets. For edges
// 0-1, 1-2 and 2-0 the counts 0, 2, 2, 2 become starts 0, 2, 4, 6, and vertex 1 owns entries 2 and
// 3 of vedg_.
void MNMesh::BuildVertexLists() {
  const int nv = v.Count();
  vedgStart_.SetCount(nv + 1);
  vedgStart_.Fill(0);
  vfacStart_.SetCount(nv + 1);
  vfacStart_.Fill(0);
  for (const MNEdge& edge : e_) {
    ++vedgStart_[edge.v1 + 1];
    ++vedgStart_[edge.v2 + 1];
  }
  for (const MNFace& face : f)
    if (!face.GetFlag(MN_DEAD))
      for (int c : face.vtx) ++vfacStart_[c + 1];
  for (int i = 0; i < nv; ++i) {
    vedgStart_[i + 1] += vedgStart_[i];
    vfacStart_[i + 1] += vfacStart_[i];
  }
  vedg_.SetCount(vedgStart_[nv]);
  vfac_.SetCount(vfacStart_[nv]);
  // Fill by walking in index order, so each list comes out ascending.
  Tab<int> cursor;
  cursor.SetCount(nv);
  for (int i = 0; i < e_.Count(); ++i) {
    vedg_[vedgStart_[e_[i].v1] + cursor[e_[i].v1]++] = i;
    vedg_[vedgStart_[e_[i].v2] + cursor[e_[i].v2]++] = i;
  }
  // The cursors now stand at the ends of the edge lists and must restart from zero for the face
  // lists.
  cursor.Fill(0);
  for (int i = 0; i < f.Count(); ++i)
    if (!f[i].GetFlag(MN_DEAD))
      for (int c : f[i].vtx) vfac_[vfacStart_[c] + cursor[c]++] = i;
}

void MNMesh::SetMapNum(int n) {
  topologyStamp_.Written();
  if (n < 0) n = 0;
  if (n > MNM_MAX_MAPS) n = MNM_MAX_MAPS;
  const int old = maps_.Count();
  maps_.SetCount(n);
  // A fresh map has no flags set and would count as active, so new slots are marked dead
  // explicitly.
  for (int mp = old; mp < n; ++mp) maps_[mp].SetFlag(MN_DEAD);
}

// Handing out a writable pointer counts as a write, even if the caller only reads; the const
// overload leaves the stamp alone. Fetch the pointer again after AssignChanged, since writes
// through an old one go unrecorded.
MNMap* MNMesh::M(int mp) {
  topologyStamp_.Written();
  return mp >= 0 && mp < maps_.Count() ? &maps_[mp] : nullptr;
}
const MNMap* MNMesh::M(int mp) const { return mp >= 0 && mp < maps_.Count() ? &maps_[mp] : nullptr; }

void MNMesh::InitMap(int mp) {
  topologyStamp_.Written();
  if (mp < 0 || mp >= MNM_MAX_MAPS) return;
  if (mp >= maps_.Count()) SetMapNum(mp + 1);
  // The slots are grown before this reference is taken, as resizing them could move the maps.
  MNMap& map = maps_[mp];
  map.ClearFlag(MN_DEAD);
  map.setNumVerts(v.Count());
  for (int i = 0; i < v.Count(); ++i) map.v[i] = mp == 0 ? Point3(1, 1, 1) : v[i].p;
  map.setNumFaces(f.Count());
  // Map vertex i stands for mesh vertex i, so the polygon corners serve directly as map corners.
  for (int i = 0; i < f.Count(); ++i) map.f[i].tv = f[i].vtx;
}

void MNMesh::freeMap(int mp) {
  topologyStamp_.Written();
  MNMap* map = M(mp);
  if (!map) return;
  map->v.ZeroCount();
  map->f.ZeroCount();
  map->SetFlag(MN_DEAD);
}

bool MNMesh::vDataSupport(int ch) const { return ch >= 0 && ch < MNM_MAX_VDATA_CHANNELS && vdataSupported_[ch]; }

// Switching a channel off discards its values; switching on one that is already on just fits it to
// the current vertex count.
void MNMesh::setVDataSupport(int ch, bool support) {
  vdataStamp_.Written();
  if (ch < 0 || ch >= MNM_MAX_VDATA_CHANNELS) return;
  vdataSupported_[ch] = support;
  if (support) vdata_[ch].SetCount(v.Count());
  else vdata_[ch].ZeroCount();
}

float* MNMesh::vertexFloat(int ch) {
  vdataStamp_.Written();
  return vDataSupport(ch) ? vdata_[ch].data() : nullptr;
}
const float* MNMesh::vertexFloat(int ch) const { return vDataSupport(ch) ? vdata_[ch].data() : nullptr; }

BitArray MNMesh::VertexTempSel(DWORD fmask, DWORD fset) const {
  const int nv = v.Count();
  BitArray sel(nv);
  // With the default masks (3 and 1), flags 1 and 5 pass, while 3, selected but dead, gives 3 and
  // fails.
  auto passes = [&](const MNFlagged& c) { return (c.flags & fmask) == fset; };
  // Corners are range-checked here because edges and polygons may still name vertices that a
  // resize removed.
  auto mark = [&](int vert) {
    if (vert >= 0 && vert < nv && !v[vert].GetFlag(MN_DEAD)) sel.Set(vert);
  };
  switch (selLevel) {
    case MNM_SL_VERTEX:
      for (int i = 0; i < nv; ++i)
        if (passes(v[i])) mark(i);
      break;
    case MNM_SL_EDGE:
      for (const MNEdge& edge : e_)
        if (passes(edge)) {
          mark(edge.v1);
          mark(edge.v2);
        }
      break;
    case MNM_SL_FACE:
      for (const MNFace& face : f)
        if (passes(face))
          for (int c : face.vtx) mark(c);
      break;
    // Object level, like any unknown level, ignores both masks.
    default:
      for (int i = 0; i < nv; ++i) mark(i);
      break;
  }
  return sel;
}
