/*
 * Visits a node's modifiers from the innermost stack outward, either to let each draw or to merge
 * the world boxes they report.
 */
#include "host/viewport.h"

#include <functional>

namespace {
// Every modifier of the node's stacks with its context, bottom of the innermost stack first.
void ForEachModifier(INode* node, const std::function<void(Modifier*, ModContext*)>& visit) {
  if (!node) return;
  std::vector<IDerivedObject*> stacks;
  for (auto* d = dynamic_cast<IDerivedObject*>(node->GetObjectRef()); d; d = dynamic_cast<IDerivedObject*>(d->GetObjRef()))
    stacks.push_back(d);
  // The references were followed from the node inwards, so the list is read backwards to start at
  // the innermost stack.
  for (auto it = stacks.rbegin(); it != stacks.rend(); ++it)
    for (int i = 0; i < (*it)->NumModifiers(); ++i) visit((*it)->GetModifier(i), (*it)->GetModContext(i));
}
}  // namespace

void DisplayModifiers(INode* node, TimeValue t, ViewExp& view, int flags) {
  ForEachModifier(node, [&](Modifier* mod, ModContext* mc) { mod->Display(t, node, &view, flags, mc); });
}

Box3 ModifiersWorldBoundBox(INode* node, TimeValue t, ViewExp& view) {
  Box3 all;
  ForEachModifier(node, [&](Modifier* mod, ModContext* mc) {
    // Each modifier gets a fresh box, so it cannot alter what the others reported.
    Box3 box;
    mod->GetWorldBoundBox(t, node, &view, box, mc);
    all += box;
  });
  return all;
}
