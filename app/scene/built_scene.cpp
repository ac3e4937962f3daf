/*
 * Both methods search a node's stack from the outermost derived object inward and stop at the
 * first entry that is this scene's modifier.
 */
#include "app/scene/built_scene.h"

#include "app/scene/object_points.h"

ModContext* BuiltScene::ContextOf(INode* node) const {
  auto* derived = node ? dynamic_cast<IDerivedObject*>(node->GetObjectRef()) : nullptr;
  for (; derived; derived = dynamic_cast<IDerivedObject*>(derived->GetObjRef()))
    for (int i = 0; i < derived->NumModifiers(); ++i)
      if (derived->GetModifier(i) == modifier) return derived->GetModContext(i);
  return nullptr;
}

bool BuiltScene::PointsBelowModifier(INode* node, TimeValue t, std::vector<Point3>& out) const {
  auto* derived = node ? dynamic_cast<IDerivedObject*>(node->GetObjectRef()) : nullptr;
  for (; derived; derived = dynamic_cast<IDerivedObject*>(derived->GetObjRef()))
    for (int i = 0; i < derived->NumModifiers(); ++i) {
      if (derived->GetModifier(i) != modifier) continue;
      // The copy is this method's to delete, after its points have been read into out; it may be
      // null.
      Object* below = derived->EvalCopy(t, node, i);
      const bool ok = GetObjectPoints(below, out);
      if (below) below->DeleteThis();
      return ok;
    }
  return false;
}
