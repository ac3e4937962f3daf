#pragma once
// The pose the modifier caches its reference from: the nodes' meshes as their OBJ files give
// them (the animations below the modifier off), the pose at a given frame, or whatever
// frame the modifier is first evaluated at (its own behaviour, which makes a bake of part
// of the range differ from the same frames of the whole).
struct ReferencePose {
  enum Kind { kRest, kFrame, kFirstEvaluatedFrame } kind = kRest;
  int frame = 0;  // kFrame
};
