/*
 * Marks the listed vertices on a triangle or polygon mesh and derives the rest from them: an edge
 * is selected when both its ends are, a face when all its corners are. The vertices must be marked
 * before the faces and edges are visited. Listed indices must lie below the mesh's vertex count,
 * and soft weights, when given, must cover every vertex.
 */
#include "app/scene/mesh_selection.h"

void SelectTri(Mesh& mesh, const SelectionDescription& sel) {
  const int n = mesh.getNumVerts();
  mesh.vertSel.SetSize(n);
  for (int v : sel.vertices) mesh.vertSel.Set(v);
  // A level name other than these three selects at object level.
  mesh.selLevel = sel.level == "vertex" ? MESH_VERTEX
                  : sel.level == "face" ? MESH_FACE
                  : sel.level == "edge" ? MESH_EDGE
                                        : MESH_OBJECT;
  mesh.faceSel.SetSize(mesh.getNumFaces());
  mesh.edgeSel.SetSize(3 * mesh.getNumFaces());
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const DWORD* c = mesh.faces[f].v;
    bool all = true;
    for (int k = 0; k < 3; ++k) {
      const bool a = mesh.vertSel[static_cast<int>(c[k])], b = mesh.vertSel[static_cast<int>(c[(k + 1) % 3])];
      all = all && a;
      // Edge k runs from corner k to the next, wrapping from 2 to 0, so edge 2 of face 4 is bit
      // 14. Faces that share an edge each set a bit of their own.
      if (a && b) mesh.edgeSel.Set(3 * f + k);
    }
    if (all) mesh.faceSel.Set(f);
  }
  if (!sel.soft.empty()) {
    mesh.setVDataSupport(VDATA_SELECT);
    for (int v = 0; v < n; ++v) mesh.vertexFloat(VDATA_SELECT)[v] = sel.soft[static_cast<size_t>(v)];
  }
}

void SelectPoly(MNMesh& mm, const SelectionDescription& sel) {
  // One entry per vertex, so faces and edges look up their ends directly instead of searching the
  // list; a vertex listed twice changes nothing.
  std::vector<char> on(static_cast<size_t>(mm.VNum()), 0);
  for (int v : sel.vertices) on[static_cast<size_t>(v)] = 1;
  for (int v = 0; v < mm.VNum(); ++v) mm.v[v].SetFlag(MN_SEL, on[static_cast<size_t>(v)] != 0);
  mm.selLevel = sel.level == "vertex" ? MNM_SL_VERTEX
                : sel.level == "face" ? MNM_SL_FACE
                : sel.level == "edge" ? MNM_SL_EDGE
                                      : MNM_SL_OBJECT;
  for (int f = 0; f < mm.FNum(); ++f) {
    bool all = true;
    for (int k = 0; k < mm.f[f].Deg(); ++k) all = all && on[static_cast<size_t>(mm.f[f].vtx[k])];
    mm.f[f].SetFlag(MN_SEL, all);
  }
  for (int e = 0; e < mm.ENum(); ++e) {
    MNEdge* edge = mm.E(e);
    edge->SetFlag(MN_SEL, on[static_cast<size_t>(edge->v1)] && on[static_cast<size_t>(edge->v2)]);
  }
  if (!sel.soft.empty()) {
    mm.setVDataSupport(MNM_VDATA_SELECT);
    for (int v = 0; v < mm.VNum(); ++v) mm.vertexFloat(MNM_VDATA_SELECT)[v] = sel.soft[static_cast<size_t>(v)];
  }
}
