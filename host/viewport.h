#pragma once
// Drawing a node in a viewport: the host asks every modifier on the node's stack, bottom
// first, to draw its own aids, and gathers the world boxes those aids need.
#include "host/box3.h"
#include "host/node.h"
#include "host/view_exp.h"

// Calls Display of every modifier on the node's stack with its modifier context.
void DisplayModifiers(INode* node, TimeValue t, ViewExp& view, int flags = 0);
// The union of the modifiers' world boxes; empty when none adds to it.
Box3 ModifiersWorldBoundBox(INode* node, TimeValue t, ViewExp& view);
