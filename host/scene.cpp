/*
 * Owns nodes and modifiers through unique pointers, so the raw pointers handed out survive growth
 * of the lists but not deletion.
 */
#include "host/scene.h"

#include <algorithm>

Interface* GetCOREInterface() {
  static Interface core;
  return &core;
}

Scene::~Scene() {
  // Nodes first: their stacks drop their references to the modifiers.
  nodes_.clear();
  modifiers_.clear();
}

INode* Scene::CreateNode(const std::wstring& name, Object* obj) {
  nodes_.push_back(std::make_unique<INode>(name, obj));
  return nodes_.back().get();
}

void Scene::DeleteNode(INode* node) {
  // A node this scene does not own is left untouched, without notification.
  auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& n) { return n.get() == node; });
  if (it == nodes_.end()) return;
  node->NotifyTargetDeleted();
  nodes_.erase(it);
}

INode* Scene::FindNode(const std::wstring& name) const {
  for (const auto& n : nodes_)
    if (name == n->GetName()) return n.get();
  return nullptr;
}

void Scene::ApplyModifier(INode* node, Modifier* mod) {
  if (!node || !mod) return;
  // A second owning pointer to the same modifier would delete it twice, so only the first
  // application stores it.
  if (std::none_of(modifiers_.begin(), modifiers_.end(), [&](const auto& m) { return m.get() == mod; }))
    modifiers_.emplace_back(mod);
  node->GetOrCreateDerivedObject()->AddModifier(mod);
}
