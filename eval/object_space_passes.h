#pragma once
// Held-back single-target passes that carry their offsets in object space with identity
// stack tables: each adds w * (T - R) to the accumulated offset and the working vertex.
// Run together over blocks of vertices laid out component by component, so the compiler
// vectorises them; every vertex still adds the passes in their order, with the same float
// operations as SingleTargetOffset::Apply.
#include <span>

#include "eval/single_target_offset.h"

// Whether SingleTargetOffset::Apply with weight factor 1 reduces to that sum for the pass.
inline bool IsObjectSpacePass(const SingleTargetOffset& pass) { return pass.morphType == 0 && pass.stack == nullptr; }

// Applies the passes (all object-space, sharing R) to entries [lo, hi).
void ApplyObjectSpacePasses(std::span<const SingleTargetOffset> passes, int lo, int hi, Point3* offsets, Point3* working);
