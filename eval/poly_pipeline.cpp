// ModifyPolyObject: the triangle pipeline's stages on a polygon-mesh object.
#include <utility>

#include "eval/pipeline_stages.h"
#include "host/poly_object.h"
#include "model/v_local_mesh_data.h"

namespace {

// The triangle-mesh conversion of the polygon object. Its storage is kept between
// evaluations on the same thread, so a steady evaluation of a polygon object faults in no
// new pages for it; a nested evaluation finds it taken and converts into storage of its own.
class TriangleForm {
 public:
  explicit TriangleForm(const MNMesh& poly) {
    std::swap(mesh_, Kept());
    MNMeshToMesh(poly, mesh_);
  }
  ~TriangleForm() { std::swap(mesh_, Kept()); }
  TriangleForm(const TriangleForm&) = delete;
  TriangleForm& operator=(const TriangleForm&) = delete;
  Mesh& mesh() { return mesh_; }

 private:
  static Mesh& Kept() {
    thread_local Mesh kept;
    return kept;
  }
  Mesh mesh_;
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
