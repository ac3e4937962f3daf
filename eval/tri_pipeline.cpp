// ModifyTriObject: the stages of the triangle-mesh pipeline in order, with the abort rule
// (an abort leaves the incoming mesh exactly as it came).
#include "eval/pipeline_stages.h"
#include "host/tri_object.h"
#include "model/v_local_mesh_data.h"

void ModifyTriObject(kelvane& mod, TriObject* obj, TimeValue t, ModContext& mc) {
  TriEvaluation ev(mod, t, mc, ReadEvalSwitches(*mod.pblock2, t));
  ev.trace(L"ModifyTriObject\n");
  if (!mc.localData) mc.localData = new vLocalMeshData();
  // A triangle-mesh object converts to itself.
  ev.incoming = &obj->GetMesh();
  RunStages(ev);
}

void RunStages(TriEvaluation& ev) {
  if (ReferenceStage(ev) == StageResult::kAbort) return;
  StackSelectionStage(ev);
  if (StackTransformStage(ev) == StageResult::kAbort) return;
  if (ChannelStage(ev) == StageResult::kAbort) return;
  MorphBlurStage(ev);
  WriteBackStage(ev);
}
