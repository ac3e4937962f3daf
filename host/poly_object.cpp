/*
 * Converts between polygon and triangle meshes and keeps a triangle form up to date. Triangles
 * become polygons one for one, so face i is polygon i, and edge flags and maps follow once the
 * edges exist. Polygons become triangles by fanning each usable one from its first corner;
 * counting, face building and map building must skip the same polygons in the same order, since a
 * triangle's index is its position in that walk. The kept form repeats the fan only when a stamp
 * or the vertex count differs, and otherwise refreshes just the vertex part.
 */
#include "host/poly_object.h"

#include <algorithm>
#include <typeinfo>

#include "host/parallel.h"

bool PolyObject::IsSubClassOf(Class_ID classID) const {
  return classID == polyObjectClassID || classID == defObjectClassID || classID == mapObjectClassID;
}

bool PolyObject::CanConvertToType(Class_ID obtype) const { return IsSubClassOf(obtype) || obtype == triObjectClassID; }

// Returns this object itself for a type it already is, a new TriObject for the triangle type and
// nullptr for others, so a caller must compare the result with the source before deleting it.
Object* PolyObject::ConvertToType(TimeValue t, Class_ID obtype) {
  if (IsSubClassOf(obtype)) return this;
  if (!(obtype == triObjectClassID)) return nullptr;
  auto* tri = new TriObject();
  MNMeshToMesh(mm, tri->mesh);
  for (int c = 0; c < NUM_OBJ_CHANS; ++c) tri->SetChannelValidity(c, ChannelValidity(t, c));
  return tri;
}

PolyObject* CreateEditablePolyObject() { return new PolyObject(); }

namespace {

// Levels other than vertex, edge and face become object level, here and in MeshLevel.
int PolyLevel(DWORD meshLevel) {
  switch (meshLevel) {
    case MESH_VERTEX: return MNM_SL_VERTEX;
    case MESH_EDGE: return MNM_SL_EDGE;
    case MESH_FACE: return MNM_SL_FACE;
    default: return MNM_SL_OBJECT;
  }
}

DWORD MeshLevel(int polyLevel) {
  switch (polyLevel) {
    case MNM_SL_VERTEX: return MESH_VERTEX;
    case MNM_SL_EDGE: return MESH_EDGE;
    case MNM_SL_FACE: return MESH_FACE;
    default: return MESH_OBJECT;
  }
}

// A map is carried only with one map face per mesh face and every corner inside the map vertices.
// The indices are unsigned, so the one upper comparison covers the whole range.
bool TriMapCarried(const Mesh& mesh, int mp) {
  if (!mesh.mapSupport(mp) || mesh.getNumMapFaces(mp) != mesh.getNumFaces()) return false;
  const DWORD nt = static_cast<DWORD>(mesh.getNumMapVerts(mp));
  const TVFace* tf = mesh.mapFaces(mp);
  for (int i = 0; i < mesh.getNumFaces(); ++i)
    for (DWORD t : tf[i].t)
      if (t >= nt) return false;
  return true;
}

// A polygon the fan can be made of: three corners or more, all of them vertices.
bool Fannable(const MNFace& face, int numVerts) {
  if (face.GetFlag(MN_DEAD) || face.Deg() < 3) return false;
  for (int c : face.vtx)
    if (c < 0 || c >= numVerts) return false;
  return true;
}

// Copies every supported vertex data channel; `count` is the receiving vertex count.
template <typename From, typename To>
void CopyVertexData(const From& from, To& to, int count) {
  for (int ch = 0; ch < MAX_VDATA_CHANNELS && ch < MNM_MAX_VDATA_CHANNELS; ++ch) {
    if (!from.vDataSupport(ch)) continue;
    to.setVDataSupport(ch);
    const float* src = from.vertexFloat(ch);
    // The smaller of the two counts bounds the copy, so a channel shorter than the receiving
    // vertices is not read past its end.
    const int n = from.vDataCount(ch) < count ? from.vDataCount(ch) : count;
    for (int i = 0; i < n; ++i) to.vertexFloat(ch)[i] = src[i];
  }
}

// Needs the polygons' edge lists, so it runs after FillInMesh. Flags are only set here, not
// cleared: an edge shared by two triangles ends up hidden or selected when either side says so.
void MarkHiddenAndSelectedEdges(const Mesh& from, MNMesh& to) {
  for (int fi = 0; fi < from.getNumFaces(); ++fi) {
    const MNFace& poly = to.f[fi];
    if (poly.GetFlag(MN_DEAD)) continue;
    for (int k = 0; k < 3; ++k) {
      MNEdge* edge = to.E(poly.edg[k]);
      if (!edge) continue;
      if (!from.faces[fi].getEdgeVis(k)) edge->SetFlag(MN_EDGE_INVIS);
      if (from.edgeSel[3 * fi + k]) edge->SetFlag(MN_SEL);
    }
  }
}

void CopyTriMaps(const Mesh& from, MNMesh& to) {
  to.SetMapNum(from.getNumMaps());
  for (int mp = 0; mp < from.getNumMaps(); ++mp) {
    // A skipped map still takes up its number, so the maps after it keep theirs.
    if (!TriMapCarried(from, mp)) continue;
    MNMap& map = *to.M(mp);
    map.ClearFlag(MN_DEAD);
    map.setNumVerts(from.getNumMapVerts(mp));
    for (int i = 0; i < map.VNum(); ++i) map.v[i] = from.mapVerts(mp)[i];
    map.setNumFaces(from.getNumFaces());
    const TVFace* tf = from.mapFaces(mp);
    for (int i = 0; i < map.FNum(); ++i) {
      map.f[i].tv.SetCount(3);
      for (int k = 0; k < 3; ++k) map.f[i].tv[k] = static_cast<int>(tf[i].t[k]);
    }
  }
}

// A polygon of n corners gives n - 2 triangles: 1 for a triangle, 2 for a quad, 3 for a pentagon.
int CountFanTriangles(const MNMesh& from) {
  int n = 0;
  for (const MNFace& face : from.f)
    if (Fannable(face, from.VNum())) n += face.Deg() - 2;
  return n;
}

// Visibility and selection of polygon edge k as the triangles see it.
struct PolyEdgeState {
  bool visible = true;
  bool selected = false;
};

// Without usable edge data the edge counts as visible and unselected.
PolyEdgeState EdgeState(const MNMesh& mesh, const MNFace& face, int k) {
  PolyEdgeState s;
  if (!mesh.EdgesFilled() || face.edg.Count() != face.Deg()) return s;
  if (const MNEdge* edge = mesh.E(face.edg[k])) {
    s.visible = !edge->GetFlag(MN_EDGE_INVIS);
    s.selected = edge->GetFlag(MN_SEL);
  }
  return s;
}

void FanFaces(const MNMesh& from, Mesh& to) {
  int t = 0;
  for (const MNFace& poly : from.f) {
    if (!Fannable(poly, from.VNum())) continue;
    const int deg = poly.Deg();
    // A quad gives (c0,c1,c2) with polygon edges 0, 1, none and (c0,c2,c3) with none, 2, 3. The
    // diagonal c0-c2 is no polygon edge, so both triangles get it invisible and unselected.
    for (int k = 1; k + 1 < deg; ++k, ++t) {
      Face& tri = to.faces[t];
      tri.setVerts(poly.vtx[0], poly.vtx[k], poly.vtx[k + 1]);
      tri.smGroup = poly.smGroup;
      // Triangle edges in order: (c0,ck) is polygon edge 0 only for k = 1, (ck,ck+1) is
      // always polygon edge k, (ck+1,c0) is polygon edge deg-1 only for the last triangle.
      const int polyEdge[3] = {k == 1 ? 0 : -1, k, k + 2 == deg ? deg - 1 : -1};
      bool vis[3];
      for (int i = 0; i < 3; ++i) {
        const PolyEdgeState s = polyEdge[i] >= 0 ? EdgeState(from, poly, polyEdge[i]) : PolyEdgeState{false, false};
        vis[i] = s.visible;
        to.edgeSel.Set(3 * t + i, s.selected);
      }
      tri.setEdgeVisFlags(vis[0], vis[1], vis[2]);
      to.faceSel.Set(t, poly.GetFlag(MN_SEL));
    }
  }
}

void FanMaps(const MNMesh& from, Mesh& to) {
  to.setNumMaps(from.MNum());
  for (int mp = 0; mp < from.MNum() && mp < MAX_MESHMAPS; ++mp) {
    const MNMap& map = *from.M(mp);
    // An inconsistent map is left out. For the others t must advance exactly as in FanFaces, so
    // that map face t belongs to triangle t; this needs as many map corners as polygon corners.
    if (!map.Consistent(from.f)) continue;
    to.setMapSupport(mp);
    to.setNumMapVerts(mp, map.VNum());
    for (int i = 0; i < map.VNum(); ++i) to.mapVerts(mp)[i] = map.v[i];
    TVFace* tf = to.mapFaces(mp);
    int t = 0;
    for (int fi = 0; fi < from.FNum(); ++fi) {
      if (!Fannable(from.f[fi], from.VNum())) continue;
      const Tab<int>& tv = map.f[fi].tv;
      for (int k = 1; k + 1 < tv.Count(); ++k, ++t)
        tf[t].setTVerts(static_cast<DWORD>(tv[0]), static_cast<DWORD>(tv[k]), static_cast<DWORD>(tv[k + 1]));
    }
  }
}

// The vertex part of the conversion into a mesh of from's vertex count: positions, the
// vertex selection, the vertex data and the selection level, as into a cleared mesh.
void ConvertVertices(const MNMesh& from, Mesh& to) {
  const int nv = from.VNum();
  to.vertSel.SetSize(nv);
  const MNVert* source = from.v.data();
  Point3* verts = to.verts.data();
  // The threads take whole words of the selection, kWordBits vertices at a time.
  constexpr int kWord = BitArray::kWordBits;
  // Two threads setting bits in one word could lose each other's bits, hence the split by words.
  // If a word had 32 bits, 70 vertices would make 3 words, and the min would end the last one at
  // vertex 70 instead of 96.
  ParallelFor(0, (nv + kWord - 1) / kWord, [&](int lo, int hi) {
    const int end = std::min(nv, hi * kWord);
    for (int i = lo * kWord; i < end; ++i) {
      verts[i] = source[i].p;
      if (source[i].GetFlag(MN_SEL)) to.vertSel.Set(i);
    }
  });
  // The target may be a kept mesh, so channels from the previous conversion are dropped before the
  // source's present ones are copied.
  for (int ch = 0; ch < MAX_VDATA_CHANNELS; ++ch) to.setVDataSupport(ch, false);
  CopyVertexData(from, to, nv);
  to.selLevel = MeshLevel(from.selLevel);
}

}  // namespace

void MeshToMNMesh(const Mesh& from, MNMesh& to) {
  to = MNMesh();
  const int nv = from.getNumVerts();
  to.setNumVerts(nv);
  for (int i = 0; i < nv; ++i) {
    to.v[i].p = from.verts[i];
    to.v[i].SetFlag(MN_SEL, from.vertSel[i]);
  }
  CopyVertexData(from, to, to.VNum());
  to.selLevel = PolyLevel(from.selLevel);
  to.setNumFaces(from.getNumFaces());
  for (int fi = 0; fi < from.getNumFaces(); ++fi) {
    const Face& tri = from.faces[fi];
    MNFace& poly = to.f[fi];
    poly.SetVerts({static_cast<int>(tri.v[0]), static_cast<int>(tri.v[1]), static_cast<int>(tri.v[2])});
    // A corner index beyond int range would wrap negative; FillInMesh kills such polygons.
    poly.smGroup = tri.smGroup;
    poly.SetFlag(MN_SEL, from.faceSel[fi]);
  }
  // Builds the edges that MarkHiddenAndSelectedEdges looks up through each polygon, so it must
  // come after all corners are set and before the edge flags.
  to.FillInMesh();
  MarkHiddenAndSelectedEdges(from, to);
  CopyTriMaps(from, to);
}

void MNMeshToMesh(const MNMesh& from, Mesh& to) {
  to.Clear();
  to.setNumVerts(from.VNum());
  ConvertVertices(from, to);
  // FanFaces writes faces and their selection bits by index without growing anything, so the exact
  // count has to be set first.
  to.setNumFaces(CountFanTriangles(from));
  FanFaces(from, to);
  FanMaps(from, to);
}

// The returned reference is to the kept mesh itself, which the next call overwrites. Positions,
// vertex selection, vertex data and selection level are rewritten on both paths, so they need no
// stamps.
Mesh& KeptTriangleForm::Convert(const MNMesh& from) {
  if (Fanned(from)) {
    ConvertVertices(from, mesh_);
    return mesh_;
  }
  MNMeshToMesh(from, mesh_);
  // Stamps are taken after the conversion, from the source and from the result. Those of the
  // result reveal a caller's change to the returned mesh's faces, selections or maps, which then
  // forces a full conversion.
  polygons_.CopiedFrom(from.f.Stamp());
  topology_.CopiedFrom(from.TopologyStamp());
  faces_.CopiedFrom(mesh_.faces.Stamp());
  faceSel_.CopiedFrom(mesh_.faceSel.Stamp());
  edgeSel_.CopiedFrom(mesh_.edgeSel.Stamp());
  maps_.CopiedFrom(mesh_.MapsStamp());
  return mesh_;
}

// The vertex count is compared as well because ConvertVertices writes positions without resizing
// their table, and because it decides which polygons can be fanned.
bool KeptTriangleForm::Fanned(const MNMesh& from) const {
  return mesh_.getNumVerts() == from.VNum() && polygons_.Matches(from.f.Stamp()) && topology_.Matches(from.TopologyStamp()) &&
         faces_.Matches(mesh_.faces.Stamp()) && faceSel_.Matches(mesh_.faceSel.Stamp()) &&
         edgeSel_.Matches(mesh_.edgeSel.Stamp()) && maps_.Matches(mesh_.MapsStamp());
}

// The exact dynamic types must agree, which also makes the static_cast valid; on a mismatch
// nothing is changed and the caller gets false.
bool PolyObject::CopyFrom(const Object& from) {
  if (typeid(from) != typeid(*this)) return false;
  mm.AssignChanged(static_cast<const PolyObject&>(from).mm);
  CopyValiditiesFrom(from);
  return true;
}
