/*
 * Finds the modifier's context on a node by following its chain of derived objects down; null
 * without a match.
 */
#include "app/built_scene.h"

ModContext* BuiltScene::ContextOf(INode* node) const {
  auto* derived = node ? dynamic_cast<IDerivedObject*>(node->GetObjectRef()) : nullptr;
  for (; derived; derived = dynamic_cast<IDerivedObject*>(derived->GetObjRef()))
    for (int i = 0; i < derived->NumModifiers(); ++i)
      if (derived->GetModifier(i) == modifier) return derived->GetModContext(i);
  return nullptr;
}
