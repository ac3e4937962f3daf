/*
 * Turns the painter's callbacks into changes of the active target's paint mask. For each sample,
 * PaintStroke visits the painted nodes, ApplySample fits the mask and buffer to the node's point
 * count and applies a plain or a blur stroke, and one refresh follows. Blur strokes also need the
 * node's polygon topology, cached per node, and the modifier's blur edge list, rebuilt when its
 * counts do not fit.
 */
#include "paint/paint_canvas.h"

#include "host/poly_object.h"
#include "host/scene.h"
#include "model/feedback.h"
#include "model/trace.h"
#include "paint/blur_edge_list.h"
#include "paint/paint_session.h"
#include "paint/stroke_sample.h"
#include "params/param_ids.h"

namespace {
struct BrushBlurSettings {
  int blur = 0;
  int steps = 5;
  float multiplier = 0.2f;
};

// A failed read keeps the default.
BrushBlurSettings ReadBrushBlurSettings(const kelvane& mod, TimeValue t) {
  BrushBlurSettings s;
  if (!mod.pblock2) return s;
  Interval valid = FOREVER;
  mod.pblock2->GetValue(param::PaintBlur, t, s.blur, valid);
  mod.pblock2->GetValue(param::PaintBlurSteps, t, s.steps, valid);
  mod.pblock2->GetValue(param::PaintBlurMult, t, s.multiplier, valid);
  return s;
}

bool ListMatches(const kelvane& mod, const MNMesh& mesh) {
  return !mod.blurValence.empty() && mod.blurValence.Count() == mesh.VNum() && mod.blurEdges.Count() == mesh.ENum();
}
}  // namespace

KelvanePaintCanvas& PaintCanvasOf(kelvane& mod) {
  if (!mod.paintCanvas) mod.paintCanvas = std::make_unique<KelvanePaintCanvas>(mod);
  // The downcast relies on paintCanvas holding a KelvanePaintCanvas, as the line above creates it.
  return static_cast<KelvanePaintCanvas&>(*mod.paintCanvas);
}

void* KelvaneInterfaceByNumber(kelvane& mod, unsigned long id) {
  // A void pointer carries no type, so the cast to the interface comes first: the receiver must
  // get the address of that base and cast back to the same type.
  if (id == PAINTERCANVASINTERFACE_V5) return static_cast<IPainterCanvasInterface_V5*>(&PaintCanvasOf(mod));
  return nullptr;
}

// The returned pointer stays valid until the node's entry is erased or the cache cleared, because
// adding other nodes to a std::map does not move its elements.
const MNMesh* KelvanePaintCanvas::Topology(INode* node) {
  auto found = topologies_.find(node);
  if (found != topologies_.end()) return &found->second;
  const TimeValue t = GetCOREInterface()->GetTime();
  Object* obj = node->EvalWorldState(t).obj;
  if (!obj) return nullptr;
  Object* converted = obj->ConvertToType(t, polyObjectClassID);
  auto* poly = dynamic_cast<PolyObject*>(converted);
  const MNMesh* kept = nullptr;
  if (poly) {
    // Stores a copy of the mesh, which therefore outlives the converted object deleted below.
    MNMesh& mesh = topologies_[node] = poly->GetMesh();
    if (!mesh.EdgesFilled()) mesh.FillInMesh();
    kept = &mesh;
  }
  if (converted && converted != obj) converted->DeleteThis();
  return kept;
}

// Only the vertex count is compared, so deformation keeps the cached topology.
void KelvanePaintCanvas::NodeEvaluated(INode* node, int numPoints) {
  auto found = topologies_.find(node);
  if (found != topologies_.end() && found->second.VNum() != numPoints) topologies_.erase(found);
}

void KelvanePaintCanvas::ApplySample(INode* node, bool ctrl, bool alt) {
  vLocalMeshData* target = mod_.TargetAt(mod_.paintChannelIndex, mod_.paintTargetIndex);
  if (!target || !mod_.painter) return;
  int count = 0;
  const float* v = mod_.painter->RetrievePointGatherWeights(node, count);
  // A node the painter has no values for is left alone, rather than sizing the mask to 0.
  if (!v || count <= 0) return;
  FitPaintMask(*target, count);
  // Seeded after the mask is fitted, so the buffer starts with count values. A buffer already of
  // that length carries over from the previous sample.
  if (mod_.paintBuffer.Count() != count) mod_.paintBuffer = target->paintMask.tab();
  const Tab<int>& hits = mod_.painter->RetrievePointGatherHits(node);
  const BrushBlurSettings s = ReadBrushBlurSettings(mod_, GetCOREInterface()->GetTime());
  // Alt forces a blur stroke even with PaintBlur off. The plain path returns before any topology
  // is fetched, so it avoids the mesh conversion.
  if (s.blur == 0 && !alt) {
    ApplyPlainStroke(target->paintMask.Mutable(), mod_.paintBuffer, v, count, hits, ctrl);
    return;
  }
  const MNMesh* topology = Topology(node);
  if (!topology) return;
  // The list belongs to the modifier, not the node, so painting nodes with different counts in
  // turn rebuilds it at each switch.
  if (!ListMatches(mod_, *topology)) BuildBlurEdgeListFromNode(mod_, node);
  // The multiplier is scaled down because the blur is applied again at every sample: the default
  // 0.2 arrives as 0.02.
  ApplyBlurStroke(mod_, *topology, target->paintMask.Mutable(), mod_.paintBuffer, v, count, hits, s.steps, s.multiplier * 0.1f);
}

bool KelvanePaintCanvas::PaintStroke(const StrokeSample& sample) {
  for (INode* node : mod_.paintNodes) ApplySample(node, sample.ctrl, sample.alt);
  // Refreshed once after all nodes, not once per node.
  RefreshPaintData(mod_);
  return true;
}

// Unlike the overload taking the stroke's points, this one notifies dependents directly and does
// not refresh the paint data.
bool KelvanePaintCanvas::EndStroke() {
  Tracer::Always(L"Starting EndStroke 2\n");
  mod_.NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  return true;
}

bool KelvanePaintCanvas::EndStroke(const Tab<StrokeSample>&) {
  RefreshPaintData(mod_);
  return true;
}

bool KelvanePaintCanvas::CancelStroke() {
  Tracer::Always(L"CancelStroke\n");
  return true;
}

bool KelvanePaintCanvas::SystemEndPaintSession() {
  Tracer::Always(L"ending session, do what you need to...\n");
  RunStatement(L"kvstruct.EndPaint()\n", true);
  // Cleared only after the script statement has run, so that statement still finds painting
  // active.
  mod_.paintingActive = 0;
  return true;
}
