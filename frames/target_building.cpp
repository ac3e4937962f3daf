#include "frames/target_building.h"

#include <algorithm>

#include "frames/converted_objects.h"
#include "frames/surface_algorithm.h"
#include "host/node.h"
#include "host/poly_object.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "model/trace.h"
#include "params/param_ids.h"

namespace {

SurfaceSettings BuildTargetSettings(const IParamBlock2& pb, TimeValue t) {
  SurfaceSettings s;
  s.algorithm = pb.GetInt(param::SurfaceAlgorithm, t);
  Interval scratch = FOREVER;
  pb.GetValue(param::StackMapChannel, t, s.mapChannel, scratch);
  s.upVector = pb.GetInt(param::UpVector, t);
  s.doWeightedNorms = pb.GetInt(param::DoWeightedNorms, t);
  s.orthogonalize = pb.GetInt(param::Orthogonalize, t);  // read by WeightedEdgeBlend
  s.refillWeights = 0;
  return s;
}

// The reference copy when it holds a reference with one v-dominant record per position.
vLocalMeshData* CachedReference(kelvane& mod) {
  vLocalMeshData* ref = mod.modifierReferenceCopy.get();
  if (!ref || ref->referenceCache.empty() || ref->vDominantTransforms.Count() != ref->referenceCache.Count()) return nullptr;
  return ref;
}

// Offsets are added, or positions written, to the first `count` vertices of whatever mesh
// the node evaluates to; false when it is neither a triangle nor a polygon mesh.
template <typename Apply>
bool WithNodePositions(INode* node, TimeValue t, Apply apply) {
  Object* obj = node->EvalWorldState(t, true).obj;
  if (auto* tri = dynamic_cast<TriObject*>(obj)) {
    Mesh& mesh = tri->GetMesh();
    return apply(mesh.getNumVerts(), [&](int k) -> Point3& { return mesh.verts[k]; });
  }
  if (auto* poly = dynamic_cast<PolyObject*>(obj)) {
    MNMesh& mm = poly->GetMesh();
    return apply(mm.VNum(), [&](int k) -> Point3& { return mm.P(k); });
  }
  return false;
}

}  // namespace

void BuildTarget(kelvane& mod, INode* surfDefObject, INode* target, INode* refCopy) {
  Tracer::Always(L"Build Target\n");
  const TimeValue t = GetCOREInterface()->GetTime();
  const SurfaceSettings settings = BuildTargetSettings(*mod.pblock2, t);
  vLocalMeshData* reference = CachedReference(mod);
  if (!reference) {
    Tracer::Always(L"No cached reference data, evaluate the modifier before building a target\n");
    return;
  }
  const Tab<Point3> R = reference->referenceCache;
  const Tab<Matrix3> refV = reference->vDominantTransforms;

  ConvertedObjects converted;
  const Mesh* surf = converted.PolygonThenTriangle(surfDefObject, t);
  const int n = surf ? surf->getNumVerts() : -1;
  if (n != R.Count()) {
    Tracer::Always(L"Vert count of memesh doesn't match vertcount of reference mesh\n");
    return;
  }
  const Mesh* sculpt = converted.PolygonThenTriangle(target, t);
  if (!sculpt || sculpt->getNumVerts() < n) {
    Tracer::Always(L"Vert count of target is less than vertcount of reference mesh\n");
    return;
  }

  Tab<Matrix3> surfU, surfV;
  BuildSurfaceTransforms(*surf, n, settings, {mod.edgeWeightA1, mod.edgeWeightA2, mod.edgeWeightB2, mod.edgeWeightB1},
                         {reference->upEdgeVertex, reference->upEdgeNeighbour}, surfU, surfV);

  // The modifier applies a target offset o on the deformed copy as o * refV * Inverse(surfV);
  // the offset that reproduces the sculpt is therefore (T - S) * surfV * Inverse(refV).
  Tab<Point3> D;
  D.SetCount(n);
  for (int k = 0; k < n; ++k) {
    Point3 d = sculpt->verts[k] - surf->verts[k];
    d = d * surfV[k];
    d = d * Inverse(refV[k]);
    D[k] = IsFinite(d) ? d : Point3(0, 0, 0);
  }

  if (!refCopy) {
    Tracer::Always(L"Reference node not found\n");
    return;
  }
  WithNodePositions(refCopy, t, [&](int count, auto position) {
    for (int k = 0; k < std::min(count, n); ++k) position(k) += D[k];
    return true;
  });
}

void ExtractTarget(kelvane& mod, INode* refCopy, int whichChannel, int whichtarget) {
  Tracer::Always(L"ExtractTarget\n");
  const vLocalMeshData* target = mod.TargetAt(whichChannel, whichtarget);  // null for indices below 1 too
  if (!target) return;
  const Tab<Point3> cache = target->referenceCache;
  if (!refCopy) {
    Tracer::Always(L"Reference node not found\n");
    return;
  }
  // A loaded scene may hold anything; no non-finite position is written into a mesh.
  if (cache.empty() || !std::all_of(cache.begin(), cache.end(), [](const Point3& p) { return IsFinite(p); })) return;
  WithNodePositions(refCopy, GetCOREInterface()->GetTime(), [&](int count, auto position) {
    if (count != cache.Count()) return false;
    for (int k = 0; k < count; ++k) position(k) = cache[k];
    return true;
  });
}
