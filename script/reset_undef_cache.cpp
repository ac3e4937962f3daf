// Asking every instance of the modifier to cache its reference data again: the instances'
// reference records live in the modifier contexts of the stacks that hold the modifier.
#include <unordered_set>
#include <vector>

#include "host/derived_object.h"
#include "host/scene.h"
#include "script/kelvane_fp.h"
#include "script/mesh_enum_proc.h"

namespace {

// Marks the reference record of every slot of one derived object that holds mod.
void MarkSlots(IDerivedObject& derived, const kelvane& mod) {
  for (int i = 0; i < derived.NumModifiers(); ++i) {
    if (derived.GetModifier(i) != &mod) continue;
    ModContext* context = derived.GetModContext(i);
    if (!context || !context->localData) continue;
    if (auto* record = dynamic_cast<vLocalMeshData*>(context->localData)) record->recacheRequested = 1;
  }
}

// Walks a pipeline from obj down through its derived objects, then into every branch of
// the base object (unselected branches included). Iterative with a visited set, so a deep
// or cyclic pipeline cannot exhaust the stack or loop.
void MarkPipeline(Object* top, const kelvane& mod) {
  std::vector<Object*> work{top};
  std::unordered_set<Object*> seen;
  while (!work.empty()) {
    Object* obj = work.back();
    work.pop_back();
    while (obj && seen.insert(obj).second) {
      if (obj->SuperClassID() != GEN_DERIVOB_CLASS_ID) {
        for (int b = obj->NumPipeBranches(false) - 1; b >= 0; --b)
          if (Object* branch = obj->GetPipeBranch(b, false)) work.push_back(branch);
        break;
      }
      auto* derived = dynamic_cast<IDerivedObject*>(obj);
      if (!derived) break;
      MarkSlots(*derived, mod);
      obj = derived->GetObjRef();
    }
  }
}

}  // namespace

void KelvaneFP::ResetUndefCache() {
  MeshEnumProc dep;
  mod_.DoEnumDependents(&dep);
  for (INode* node : dep.Nodes) MarkPipeline(node->GetObjectRef(), mod_);
  mod_.NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, true);
  Interface* core = GetCOREInterface();
  core->RedrawViews(core->GetTime());
}
