#pragma once
// The scene nodes a modifier is applied to: its dependents that are nodes, without looking
// below them.
#include "host/node.h"
#include "host/reference.h"
#include "host/tab.h"

class MyEnumProc : public DependentEnumProc {
 public:
  Tab<INode*> nodes;  // in enumeration order

  int proc(ReferenceMaker* rmaker) override {
    if (rmaker && rmaker->SuperClassID() == BASENODE_CLASS_ID) {
      if (auto* node = dynamic_cast<INode*>(rmaker)) nodes.Append(node);
      return DEP_ENUM_SKIP;
    }
    return DEP_ENUM_CONTINUE;
  }
};

// The node's points at t, transformed by its object-to-world transform; none when the node
// evaluates to no object.
Tab<Point3> WorldPoints(INode* node, TimeValue t);
