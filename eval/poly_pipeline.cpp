// ModifyPolyObject: the triangle pipeline's stages on a polygon-mesh object.
#include <memory>

#include "eval/pipeline_stages.h"
#include "host/poly_object.h"
#include "model/v_local_mesh_data.h"

namespace {

// A triangle-mesh conversion of the polygon object, deleted with the evaluation.
std::unique_ptr<TriObject> TriangleForm(PolyObject* obj, TimeValue t) {
  Object* converted = obj->ConvertToType(t, triObjectClassID);
  return std::unique_ptr<TriObject>(dynamic_cast<TriObject*>(converted));
}

}  // namespace

void ModifyPolyObject(kelvane& mod, PolyObject* obj, TimeValue t, ModContext& mc) {
  TriEvaluation ev(mod, t, mc, ReadEvalSwitches(*mod.pblock2, t));
  ev.trace(L"Undef is good, or ref cache is good\n");
  ev.trace(L"ModifyPolyObject\n");
  if (!mc.localData) mc.localData = new vLocalMeshData();
  // The conversion carries the stack transforms; the working mesh is a copy of its
  // positions (a second conversion would give the same mesh, whose topology and maps the
  // working mesh only reads).
  const std::unique_ptr<TriObject> stackForm = TriangleForm(obj, t);
  if (!stackForm) return;
  ev.poly = &obj->GetMesh();
  ev.incoming = &stackForm->GetMesh();
  RunStages(ev);
}
