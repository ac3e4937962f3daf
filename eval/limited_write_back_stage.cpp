// The morph blur and the write-back of the vertex-limited pipeline.
#include "eval/limited_stages.h"
#include "paint/mask_blur.h"
#include "paint/paint_mask_colours.h"
#include "params/param_ids.h"

// The blur is the full pipeline's, over the edges of the whole incoming mesh, with every
// vertex this path does not evaluate counting as unmoved: the listed vertices get what the
// full pipeline would give them if the morph acted on them alone. It costs a pass over the
// whole mesh, and runs only while DoMorphBlur is on.
void LimitedMorphBlurStage(LimitedEvaluation& le) {
  TriEvaluation& ev = le.ev;
  ev.trace(L"about to set values\n");
  IParamBlock2& pb = *ev.mod.pblock2;
  ev.morphUVDominance = pb.GetInt(param::MorphUVDominance);
  if (pb.GetInt(param::DoMorphBlur) == 0) return;
  const int steps = pb.GetInt(param::MorphBlurSteps);
  const float multiplier = pb.GetFloat(param::MorphBlurMult);
  Tab<float> component;
  for (int axis = 0; axis < 3; ++axis) {
    component.SetCount(le.fullCount);
    component.Fill(0.0f);
    for (int k = 0; k < ev.N; ++k)
      if (!le.Repeats(k)) component[le.Vertex(k)] = ev.offsets[k][axis];
    BlurScalarsTri(ev.mod, *ev.incoming, component, steps, multiplier);
    const Tab<float>& blurred = ev.mod.blurResult;
    for (int k = 0; k < ev.N; ++k)
      if (le.Vertex(k) < blurred.Count()) ev.offsets[k][axis] = blurred[le.Vertex(k)];
  }
}

void LimitedWriteBackStage(LimitedEvaluation& le) {
  TriEvaluation& ev = le.ev;
  const Tab<Matrix3>& stack = ev.morphUVDominance == 0 ? ev.stackU : ev.stackV;
  Mesh& mesh = *ev.incoming;
  // The display's positions follow the limit positions, like its frames: entry k is
  // vertex limit[k].
  const bool record = ev.mod.displayTransformsOn == 1;
  if (record) ev.mod.positionsBefore = GatherListed(mesh.verts, le.limit);
  for (int k = 0; k < ev.N; ++k) {
    const Point3& d = ev.offsets[k];
    if (le.Repeats(k) || Length(d) == 0.0f) continue;
    mesh.verts[le.Vertex(k)] += ev.stackIsIdentity ? d : d * Inverse(stack[k]);
  }
  if (record) ev.mod.positionsAfter = GatherListed(mesh.verts, le.limit);
  ShowPaintMask(ev.mod, mesh, ev.t);
  ev.trace(L"ended mod\n");
}
