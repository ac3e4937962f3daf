/*
 * Stores a triangle mesh's tables and keeps them in step as counts change: resizing the vertices
 * or faces also resizes the selections and the supported channels tied to them. Non-const access
 * to maps or vertex data clears a stamp, and AssignAllButFaces compares stamps to skip parts
 * already copied from the same source and unwritten since. VertexTempSel turns the current level's
 * selection into a set of vertices.
 */
#include "host/mesh.h"

#include <algorithm>
#include <iterator>

#include "host/parallel_copy.h"

Mesh::Mesh() { maps_.SetCount(kFreshMaps); }

namespace {

// An evaluation copies the positions every frame; a table the size of the mesh copied on
// one thread would be a serial pass in each of them. Tables of equal size keep their storage.
// A result that nothing moved, of a base that did not move, already holds the positions.
void CopyPositions(const StampedTab<Point3>& from, StampedTab<Point3>& to) {
  if (to.IsUnchangedCopyOf(from)) return;
  ParallelCopy(from.tab(), to.Mutable());
  // The mark goes last: taking the table for writing counts as a write, so an earlier mark would
  // be lost and the next frame would copy again.
  to.MarkCopyOf(from);
}

void CopySelection(const BitArray& from, BitArray& to) {
  if (to.IsUnchangedCopyOf(from)) return;
  to = from;
  to.MarkCopyOf(from);
}

}  // namespace

void Mesh::AssignAllButFaces(const Mesh& from) {
  CopyPositions(from.verts, verts);
  CopySelection(from.vertSel, vertSel);
  CopySelection(from.faceSel, faceSel);
  CopySelection(from.edgeSel, edgeSel);
  selLevel = from.selLevel;
  // One stamp covers the whole map list, so touching a single channel makes the next assignment
  // copy them all.
  if (!mapsStamp_.Matches(from.mapsStamp_)) {
    maps_ = from.maps_;
    mapsStamp_.CopiedFrom(from.mapsStamp_);
  }
  if (!vdataStamp_.Matches(from.vdataStamp_)) {
    std::copy(std::begin(from.vdataSupported_), std::end(from.vdataSupported_), vdataSupported_);
    for (int ch = 0; ch < MAX_VDATA_CHANNELS; ++ch) vdata_[ch] = from.vdata_[ch];
    vdataStamp_.CopiedFrom(from.vdataStamp_);
  }
}

void Mesh::Clear() {
  verts.ZeroCount();
  faces.ZeroCount();
  for (BitArray* sel : {&vertSel, &faceSel, &edgeSel}) sel->SetSize(0);
  selLevel = MESH_OBJECT;
  mapsStamp_.Written();
  // Maps beyond the first two are dropped here, so the loop only has to empty those a fresh mesh
  // has.
  maps_.SetCount(kFreshMaps);
  for (MeshMap& map : maps_) {
    map.supported = false;
    map.tv.ZeroCount();
    map.tf.ZeroCount();
  }
  vdataStamp_.Written();
  for (int ch = 0; ch < MAX_VDATA_CHANNELS; ++ch) {
    vdataSupported_[ch] = false;
    vdata_[ch].ZeroCount();
  }
}

void Mesh::setNumVerts(int n) {
  vdataStamp_.Written();
  verts.SetCount(n);
  vertSel.SetSize(n, true);
  for (int ch = 0; ch < MAX_VDATA_CHANNELS; ++ch)
    if (vdataSupported_[ch]) vdata_[ch].SetCount(n);
}

void Mesh::setNumFaces(int n) {
  mapsStamp_.Written();
  faces.SetCount(n);
  faceSel.SetSize(n, true);
  // Edge e of face f is bit 3 * f + e, so edge 1 of face 2 is bit 7.
  edgeSel.SetSize(n * 3, true);
  for (MeshMap& map : maps_)
    if (map.supported) map.tf.SetCount(n);
}

void Mesh::setNumMaps(int n) {
  mapsStamp_.Written();
  if (n < 0) n = 0;
  if (n > MAX_MESHMAPS) n = MAX_MESHMAPS;
  maps_.SetCount(n);
}

bool Mesh::mapSupport(int mp) const { return ValidMap(mp) && maps_[mp].supported; }

void Mesh::setMapSupport(int mp, bool support) {
  mapsStamp_.Written();
  if (mp < 0 || mp >= MAX_MESHMAPS) return;
  // Grown before the reference is taken, since resizing may move the entries. This happens for
  // support = false too: switching off map 7 of a fresh mesh leaves 8 maps.
  if (mp >= maps_.Count()) maps_.SetCount(mp + 1);
  MeshMap& map = maps_[mp];
  map.supported = support;
  if (support) {
    map.tf.SetCount(faces.Count());
  } else {
    map.tv.ZeroCount();
    map.tf.ZeroCount();
  }
}

int Mesh::getNumMapVerts(int mp) const { return mapSupport(mp) ? maps_[mp].tv.Count() : 0; }

void Mesh::setNumMapVerts(int mp, int n) {
  mapsStamp_.Written();
  // setMapSupport refuses an mp outside 0..99, so the check below then fails and nothing is
  // resized.
  if (!mapSupport(mp)) setMapSupport(mp, true);
  if (ValidMap(mp)) maps_[mp].tv.SetCount(n);
}

UVVert* Mesh::mapVerts(int mp) {
  // The stamp is cleared when the pointer is handed out, not when it is written through, so fetch
  // it again after a mesh copy before writing.
  mapsStamp_.Written();
  return mapSupport(mp) ? maps_[mp].tv.data() : nullptr;
}
const UVVert* Mesh::mapVerts(int mp) const { return mapSupport(mp) ? maps_[mp].tv.data() : nullptr; }
TVFace* Mesh::mapFaces(int mp) {
  mapsStamp_.Written();
  return mapSupport(mp) ? maps_[mp].tf.data() : nullptr;
}
const TVFace* Mesh::mapFaces(int mp) const { return mapSupport(mp) ? maps_[mp].tf.data() : nullptr; }
int Mesh::getNumMapFaces(int mp) const { return mapSupport(mp) ? maps_[mp].tf.Count() : 0; }

MeshMap& Mesh::Map(int mp) {
  mapsStamp_.Written();
  // Growing the list does not turn support on. Callers must keep mp within 0..99.
  if (mp >= maps_.Count() && mp < MAX_MESHMAPS) maps_.SetCount(mp + 1);
  return maps_[mp];
}
const MeshMap& Mesh::Map(int mp) const { return maps_[mp]; }

void Mesh::setNumVertCol(int n) { setNumMapVerts(0, n); }
void Mesh::setNumVCFaces(int n) {
  mapsStamp_.Written();
  if (!mapSupport(0)) setMapSupport(0, true);
  // This count may differ from the mesh's face count until setNumFaces next sets both.
  maps_[0].tf.SetCount(n);
}

bool Mesh::vDataSupport(int ch) const { return ch >= 0 && ch < MAX_VDATA_CHANNELS && vdataSupported_[ch]; }

void Mesh::setVDataSupport(int ch, bool support) {
  vdataStamp_.Written();
  if (ch < 0 || ch >= MAX_VDATA_CHANNELS) return;
  vdataSupported_[ch] = support;
  if (support) vdata_[ch].SetCount(verts.Count());
  else vdata_[ch].ZeroCount();
}

float* Mesh::vertexFloat(int ch) {
  vdataStamp_.Written();
  return vDataSupport(ch) ? vdata_[ch].data() : nullptr;
}
const float* Mesh::vertexFloat(int ch) const { return vDataSupport(ch) ? vdata_[ch].data() : nullptr; }

BitArray Mesh::VertexTempSel() const {
  BitArray sel;
  VertexTempSel(sel);
  return sel;
}

void Mesh::VertexTempSel(BitArray& sel) const {
  const int nv = verts.Count();
  sel.SetSize(nv);
  auto mark = [&](DWORD v) {
    // A corner that names no existing vertex is ignored.
    if (v < static_cast<DWORD>(nv)) sel.Set(static_cast<int>(v));
  };
  switch (selLevel) {
    case MESH_VERTEX:
      // vertSel's bits below the vertex count, none beyond its own size.
      sel = vertSel;
      sel.SetSize(nv, true);
      break;
    case MESH_FACE:
      for (int f = 0; f < faces.Count(); ++f)
        if (faceSel[f])
          for (DWORD v : faces[f].v) mark(v);
      break;
    case MESH_EDGE:
      for (int f = 0; f < faces.Count(); ++f)
        for (int e = 0; e < 3; ++e)
          if (edgeSel[3 * f + e]) {
            mark(faces[f].v[e]);
            mark(faces[f].v[(e + 1) % 3]);
          }
      break;
    // Object level lands here, as does a value combining levels, such as 6 for vertex and face.
    default: sel.SetAll(); break;
  }
}
