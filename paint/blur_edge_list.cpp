/*
 * Derives the edges used for smoothing, and a divisor for each vertex, from a triangle mesh, a
 * polygon mesh or an evaluated node. The results land in the modifier's blurValence and blurEdges,
 * which the blur passes read together, so a builder always rewrites both. The node route can run
 * two builders in a row, and the later one overwrites the earlier.
 */
#include "paint/blur_edge_list.h"

#include "host/adj_edge_list.h"
#include "host/poly_object.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "model/trace.h"

namespace {

bool VertexInRange(int v, int n) { return v >= 0 && v < n; }

}  // namespace

void FillBlurEdgeListFromPoly(kelvane& mod, const MNMesh& mesh) {
  if (!mesh.EdgesFilled()) {
    // The given mesh is const, so the missing edges are filled in on a copy and the function runs
    // again on that.
    MNMesh filled = mesh;
    filled.FillInMesh();
    FillBlurEdgeListFromPoly(mod, filled);
    return;
  }
  const int nv = mesh.VNum();
  mod.blurValence.SetCount(nv);
  mod.blurValence.Fill(0);
  mod.blurEdges.SetCount(mesh.ENum());
  for (int e = 0; e < mesh.ENum(); ++e) {
    const MNEdge& edge = *mesh.E(e);
    // An edge with a bad end still takes its slot, which keeps the list as long as ENum(); the
    // blur passes skip it later.
    mod.blurEdges[e] = BlurEdge{edge.v1, edge.v2};
    if (VertexInRange(edge.v1, nv)) mod.blurValence[edge.v1] += 1;
    if (VertexInRange(edge.v2, nv)) mod.blurValence[edge.v2] += 1;
  }
}

void BuildBlurEdgeListPoly(kelvane& mod, const MNMesh& mesh) {
  Tracer::Always(L"BuildBlurEdgeList poly\n");
  FillBlurEdgeListFromPoly(mod, mesh);
}

void BuildBlurEdgeListTri(kelvane& mod, const Mesh& mesh) {
  Tracer::Always(L"BuildBlurEdgeList mesh\n");
  const AdjEdgeList adjacency(mesh);
  const int nv = mesh.getNumVerts();
  const int count = adjacency.edges.Count();
  Tab<int32_t>& valence = mod.blurValence;
  valence.SetCount(nv);
  valence.Fill(0);
  // Every entry counts twice at both ends; the list only holds faces with valid corners.
  Tab<BlurEdge> all;
  all.SetCount(count);
  // Entries keep the adjacency list's order, so an index from FaceEdge addresses both all and
  // hidden.
  for (int i = 0; i < count; ++i) {
    const MEdge& e = adjacency.edges[i];
    all[i] = BlurEdge{static_cast<int32_t>(e.v[0]), static_cast<int32_t>(e.v[1])};
    valence[all[i].a] += 2;
    valence[all[i].b] += 2;
  }
  // Each face that hides an edge takes one count off both ends and marks the entry.
  Tab<char> hidden;
  hidden.SetCount(count);
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    for (int k = 0; k < 3; ++k) {
      if (mesh.faces[f].getEdgeVis(k)) continue;
      const int entry = adjacency.FaceEdge(f, k);
      if (entry < 0) continue;
      // Take two triangles forming a square with a hidden diagonal. A corner on the diagonal
      // starts at 3 * 2 = 6, loses 1 for each face, and 4 / 2 leaves its 2 visible edges. One
      // hiding face is enough to drop the edge from the list.
      hidden[entry] = 1;
      valence[all[entry].a] -= 1;
      valence[all[entry].b] -= 1;
    }
  }
  mod.blurEdges.ZeroCount();
  mod.blurEdges.Resize(count);
  for (int i = 0; i < count; ++i)
    if (!hidden[i]) mod.blurEdges.Append(all[i]);
  // Halving waits until the hidden edges are subtracted, because a single face removes only half
  // an edge.
  for (int32_t& c : valence) c /= 2;
}

void BuildBlurEdgeListFromNode(kelvane& mod, INode* node) {
  Tracer::Always(L"BuildBlurEdgeList from node...\n");
  if (!node) return;
  const TimeValue t = GetCOREInterface()->GetTime();
  Object* obj = node->EvalWorldState(t).obj;
  if (!obj) return;
  if (auto* tri = dynamic_cast<TriObject*>(obj)) {
    BuildBlurEdgeListTri(mod, tri->GetMesh());
  } else if (auto* poly = dynamic_cast<PolyObject*>(obj)) {
    BuildBlurEdgeListPoly(mod, poly->GetMesh());
  }
  // Conversion may hand back the object itself, which is why the release below tests for a
  // different pointer. The mesh has to be read before that release.
  Object* converted = obj->ConvertToType(t, polyObjectClassID);
  if (auto* polyForm = dynamic_cast<PolyObject*>(converted)) FillBlurEdgeListFromPoly(mod, polyForm->GetMesh());
  if (converted && converted != obj) converted->DeleteThis();
}
