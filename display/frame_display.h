#pragma once
// The display override: the reference frames, the frames of the incoming mesh and the
// vertex displacements that the last evaluation recorded, as coloured lines in the node's
// object space. The host reaches it through kelvane::Display.
#include "model/kelvane.h"

// Draws while DisplayReferenceTransforms was 1 at the last evaluation, then asks for a
// normal redraw; restores the window's render limits. Returns 0.
int DisplayKelvane(kelvane& mod, TimeValue t, INode* inode, ViewExp* vpt, int flags, ModContext* mc);
