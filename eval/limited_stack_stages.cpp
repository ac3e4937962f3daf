// The stack selection and the stack and channel transforms of the vertex-limited pipeline.
// SurfaceAlgorithm has no effect here: every frame comes from the limited frame builder,
// so no map channel is checked.
#include "eval/limited_stages.h"
#include "eval/pipeline_stages.h"

void LimitedStackSelectionStage(LimitedEvaluation& le) {
  TriEvaluation& ev = le.ev;
  ev.trace(L"2\n");
  const Mesh& mesh = *ev.incoming;
  const BitArray selected = mesh.VertexTempSel();
  ev.stackSelection.SetSize(ev.N);
  for (int k = 0; k < ev.N; ++k) ev.stackSelection.Set(k, selected[le.Vertex(k)]);
  ev.stackSoft.ZeroCount();
  if (const float* soft = mesh.vertexFloat(VDATA_SELECT)) {
    const int count = mesh.vDataCount(VDATA_SELECT);
    ev.stackSoft.SetCount(ev.N);
    for (int k = 0; k < ev.N; ++k) ev.stackSoft[k] = le.Vertex(k) < count ? soft[le.Vertex(k)] : 0.0f;
  }
  ev.offsets.SetCount(ev.N);
  ev.offsets.Fill(Point3(0, 0, 0));
}

void LimitedStackTransformStage(LimitedEvaluation& le) {
  TriEvaluation& ev = le.ev;
  FindMorphFlags(ev);
  ev.stackIsIdentity = !ev.anyMorphType1;
  ev.channelIsIdentity = true;
  if (ev.anyMorphType1) BuildLimitedTransforms(le, *ev.incoming, 0, ev.stackU, ev.stackV);
  if (ev.mod.displayTransformsOn == 1) RecordCurrentFrames(ev);
  ev.workingVerts = GatherListed(ev.incoming->verts, le.limit);
  if (ev.anyMorphMode1) le.fullWorking = *ev.incoming;
  ev.trace(L"about to do targets\n");
}

void RebuildLimitedChannelTransforms(LimitedEvaluation& le) {
  TriEvaluation& ev = le.ev;
  for (int k = 0; k < ev.N; ++k)
    if (!le.Repeats(k)) le.fullWorking.verts[le.Vertex(k)] = ev.workingVerts[k];
  BuildLimitedTransforms(le, le.fullWorking, 0, ev.channelU, ev.channelV);
  ev.channelIsIdentity = false;
}
