#pragma once
// Collects the scene nodes among a target's dependents.
#include <vector>

#include "host/node.h"
#include "host/reference.h"

class MeshEnumProc : public DependentEnumProc {
 public:
  std::vector<INode*> Nodes;

  // Keeps every dependent whose super class is the scene node class; never stops early.
  int proc(ReferenceMaker* rmaker) override {
    if (rmaker && rmaker->SuperClassID() == BASENODE_CLASS_ID)
      if (auto* node = dynamic_cast<INode*>(rmaker)) Nodes.push_back(node);
    return DEP_ENUM_CONTINUE;
  }
};
