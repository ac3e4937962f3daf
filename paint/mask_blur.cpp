/*
 * Smooths one float per vertex along the modifier's blur edge list, for two kinds of caller. The
 * evaluation-side functions rebuild the list on each call and leave their unclamped result in
 * blurResult. The paint-mask function reuses a list whose counts fit, and writes the clamped
 * result back into the target's mask. Both paths share blurValence and blurEdges on the modifier,
 * so each sees the list the last builder left.
 */
#include "paint/mask_blur.h"

#include <algorithm>

#include "host/poly_object.h"
#include "host/scene.h"
#include "model/trace.h"
#include "paint/blur_edge_list.h"
#include "paint/blur_passes.h"
#include "params/param_ids.h"

namespace {

// Needs the edge list already built for the same mesh, since the passes read it from mod. values
// is emptied into blurResult, which is why callers hand in their own copy.
void BlurInto(kelvane& mod, Tab<float>& values, int vertexCount, int steps, float multiplier) {
  values.SetCount(vertexCount);
  RunBlurPasses(mod.blurValence, mod.blurEdges, values, steps, multiplier);
  mod.blurResult = std::move(values);
}

struct PaintBlurSettings {
  int steps = 5;
  float multiplier = 0.2f;
};

// A failed read keeps the default.
PaintBlurSettings ReadPaintBlurSettings(const kelvane& mod, TimeValue t) {
  PaintBlurSettings s;
  if (!mod.pblock2) return s;
  Interval valid = FOREVER;
  mod.pblock2->GetValue(param::PaintBlurSteps, t, s.steps, valid);
  mod.pblock2->GetValue(param::PaintBlurMult, t, s.multiplier, valid);
  return s;
}

// Compares counts only, so a mesh whose points merely moved keeps its list. An empty list never
// matches, even for an empty mesh.
bool ListMatches(const kelvane& mod, const MNMesh& mesh) {
  return !mod.blurValence.empty() && mod.blurValence.Count() == mesh.VNum() && mod.blurEdges.Count() == mesh.ENum();
}

// Blurs the first VNum() mask entries over the mesh; the mask holds at least that many.
void BlurMaskOver(kelvane& mod, const MNMesh& mesh, Tab<float>& mask) {
  if (!ListMatches(mod, mesh)) BuildBlurEdgeListPoly(mod, mesh);
  const PaintBlurSettings s = ReadPaintBlurSettings(mod, GetCOREInterface()->GetTime());
  const int nv = mesh.VNum();
  Tab<float> values;
  values.SetCount(nv);
  // The passes run on a copy cut to the mesh's vertex count, so mask entries beyond it keep their
  // values.
  for (int v = 0; v < nv; ++v) values[v] = mask[v];
  RunBlurPasses(mod.blurValence, mod.blurEdges, values, s.steps, s.multiplier);
  // A multiplier above 1 can overshoot: a vertex at 0 whose neighbours are all 1 reaches 1.5 after
  // one pass at 1.5, and is stored as 1. Clamping waits until the last pass.
  for (int v = 0; v < nv; ++v) mask[v] = std::clamp(values[v], 0.0f, 1.0f);
  // Keeps the stroke's working buffer in step with the mask, so the next sample does not start
  // from values older than this blur.
  if (mod.paintingActive == 1 && mod.paintBuffer.Count() == nv)
    for (int v = 0; v < nv; ++v) mod.paintBuffer[v] = mask[v];
}

}  // namespace

void BlurScalarsTri(kelvane& mod, const Mesh& mesh, Tab<float> values, int steps, float multiplier) {
  Tracer::Always(L"Blur data tri\n");
  BuildBlurEdgeListTri(mod, mesh);
  BlurInto(mod, values, mesh.getNumVerts(), steps, multiplier);
}

void BlurScalarsPoly(kelvane& mod, const MNMesh& mesh, Tab<float> values, int steps, float multiplier) {
  Tracer::Always(L"Blur data poly\n");
  BuildBlurEdgeListPoly(mod, mesh);
  BlurInto(mod, values, mesh.VNum(), steps, multiplier);
}

bool BlurPaintMask(kelvane& mod, INode* inMesh, int whichChannel, int whichtarget) {
  vLocalMeshData* target = mod.TargetAt(whichChannel, whichtarget);
  if (!target || !inMesh) return false;
  const TimeValue t = GetCOREInterface()->GetTime();
  Object* obj = inMesh->EvalWorldState(t).obj;
  if (!obj) return false;
  Object* converted = obj->ConvertToType(t, polyObjectClassID);
  auto* poly = dynamic_cast<PolyObject*>(converted);
  bool blurred = false;
  if (poly) {
    // mesh points into poly or at the local copy, so it must not be used once the converted object
    // is deleted below.
    const MNMesh* mesh = &poly->GetMesh();
    MNMesh filled;
    if (!mesh->EdgesFilled()) {
      filled = *mesh;
      filled.FillInMesh();
      mesh = &filled;
    }
    if (target->paintMask.Count() >= mesh->VNum()) {
      BlurMaskOver(mod, *mesh, target->paintMask.Mutable());
      blurred = true;
    }
  }
  // ConvertToType may return the object itself, which belongs to the node's pipeline; only a
  // separate conversion result is deleted here.
  if (converted && converted != obj) converted->DeleteThis();
  return blurred;
}
