#pragma once
// Moving shapes between the modifier and scene objects: building a target from a sculpt
// made on a surface-deformed copy of the mesh, and writing a cached target shape back into
// a scene object. Both act on the objects the nodes evaluate to at the current scene time
// and change their vertex positions in place; both always write their name line to the
// script listener.
class INode;
class kelvane;

// Adds to refCopy's vertices, per vertex, the sculpt's offset from the surface-deformed
// copy (target - surfDefObject) carried from the deformed copy's frame into the reference
// frame, so that the modifier applying refCopy as a target on the deformed copy reproduces
// the sculpt. Needs the modifier's reference copy (made by its first evaluation). Refused
// without change, each with a listener line: no cached reference, a deformed copy whose
// vertex count differs from the reference, a sculpt with fewer vertices than that.
void BuildTarget(kelvane& mod, INode* surfDefObject, INode* target, INode* refCopy);

// Overwrites refCopy's vertex positions with the cached shape of target whichtarget of
// channel whichChannel (both 1-based). Indices out of range (0 or below included), a
// vertex count other than the cache's, an empty or non-finite cache, or an object that is
// neither a triangle nor a polygon mesh change nothing.
void ExtractTarget(kelvane& mod, INode* refCopy, int whichChannel, int whichtarget);
