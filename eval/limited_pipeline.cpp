// The vertex-limited pipeline's entry: the limit request, the refusal of empty or
// out-of-mesh limits, then the triangle pipeline's stages over a view of the listed vertices.
#include "eval/limited_pipeline.h"

#include "eval/pipeline_stages.h"
#include "frames/converted_objects.h"
#include "host/tri_object.h"
#include "model/feedback.h"
#include "model/trace.h"
#include "model/v_local_mesh_data.h"

namespace {

// Refills the limit array from the vertex selection of the reference node's mesh, or of
// the incoming mesh without one, when a refill was requested. A reference node that gives
// no mesh leaves the array and the request as they are.
void ServeLimitRequest(kelvane& mod, const Mesh& incoming, INode* referenceNode, TimeValue t) {
  if (mod.limitToStackSelectionRequested != 1) return;
  ConvertedObjects converted;
  const Mesh* source = referenceNode ? converted.PolygonThenTriangle(referenceNode, t) : &incoming;
  if (!source) return;
  const BitArray selected = source->VertexTempSel();
  Tab<int32_t> limit;
  for (int v = 0; v < selected.GetSize(); ++v)
    if (selected[v]) limit.Append(v);
  mod.vertLimitArray = std::move(limit);
  mod.limitToStackSelectionRequested = 0;
}

bool LimitInsideMesh(const Tab<int32_t>& limit, int vertexCount) {
  for (int k = 0; k < limit.Count(); ++k)
    if (limit[k] < 0 || limit[k] >= vertexCount) return false;
  return true;
}

}  // namespace

void ModifyLimitedTriObject(kelvane& mod, TriObject* obj, TimeValue t, ModContext& mc) {
  TriEvaluation ev(mod, t, mc, ReadEvalSwitches(*mod.pblock2, t));
  ev.trace(L"ModifyTriObject\n");
  if (!mc.localData) mc.localData = new vLocalMeshData();
  Mesh& incoming = obj->GetMesh();
  ServeLimitRequest(mod, incoming, ev.sw.referenceObject, t);
  if (mod.vertLimitArray.empty()) {
    FeedbackType3(L"Vert Limit Array Empty, skipping");
    return;
  }
  if (!LimitInsideMesh(mod.vertLimitArray, incoming.getNumVerts())) {
    FeedbackType3(L"Vert Limit Array index outside the mesh, skipping");
    return;
  }
  ev.view = VertexView(mod.vertLimitArray, incoming.getNumVerts());
  ev.incoming = &incoming;
  RunStages(ev);
}
