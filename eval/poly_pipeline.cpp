// ModifyPolyObject: the triangle pipeline's stages on a polygon-mesh object.
#include <utility>

#include "eval/pipeline_stages.h"
#include "host/poly_object.h"
#include "model/v_local_mesh_data.h"

namespace {

// The triangle-mesh conversion of the polygon object. It is kept between evaluations on the
// same thread, so a steady evaluation of a polygon object faults in no new pages for it and
// fans the polygons again only when they changed; a nested evaluation finds it taken and
// converts into one of its own.
class TriangleForm {
 public:
  explicit TriangleForm(const MNMesh& poly) {
    std::swap(form_, Kept());
    mesh_ = &form_.Convert(poly);
  }
  ~TriangleForm() { std::swap(form_, Kept()); }
  TriangleForm(const TriangleForm&) = delete;
  TriangleForm& operator=(const TriangleForm&) = delete;
  Mesh& mesh() { return *mesh_; }

 private:
  static KeptTriangleForm& Kept() {
    thread_local KeptTriangleForm kept;
    return kept;
  }
  KeptTriangleForm form_;
  Mesh* mesh_ = nullptr;
};

}  // namespace

void ModifyPolyObject(kelvane& mod, PolyObject* obj, TimeValue t, ModContext& mc) {
  TriEvaluation ev(mod, t, mc, ReadEvalSwitches(*mod.pblock2, t));
  ev.trace(L"Undef is good, or ref cache is good\n");
  ev.trace(L"ModifyPolyObject\n");
  if (!mc.localData) mc.localData = new vLocalMeshData();
  // The conversion carries the stack transforms; the working mesh is a copy of its
  // positions (a second conversion would give the same mesh, whose topology and maps the
  // working mesh only reads).
  TriangleForm stackForm(obj->GetMesh());
  ev.poly = &obj->GetMesh();
  ev.incoming = &stackForm.mesh();
  RunStages(ev);
}
