#pragma once
// Held-back single-target passes that carry their offsets in object space with identity
// stack tables: each adds w * (T - R) to the accumulated offset and, when the working mesh
// is kept, the working vertex. Every vertex adds the passes in their order, with the same
// float operations as SingleTargetOffset::Apply. On a processor with AVX2 eight vertices at
// a time run through every pass with their sums in registers; otherwise blocks of vertices
// laid out component by component run through one pass after another. Both give the same
// bytes.
#include <span>

#include "eval/single_target_offset.h"

// Whether SingleTargetOffset::Apply with weight factor 1 reduces to that sum for the pass.
inline bool IsObjectSpacePass(const SingleTargetOffset& pass) { return pass.morphType == 0 && pass.stack == nullptr; }

// Applies the passes (all object-space, sharing R) to entries [lo, hi); working is null when
// the working mesh is not kept.
void ApplyObjectSpacePasses(std::span<const SingleTargetOffset> passes, int lo, int hi, Point3* offsets, Point3* working);

// points[k] += offsets[k] for the entries k of [lo, hi) whose offset is not zero: the
// write-back of offsets that identity stack tables leave in object space. Both builds give
// the same bytes.
void AddMovingOffsets(const Point3* offsets, int lo, int hi, Point3* points);

// True when the passes run their AVX2 build.
bool ObjectSpacePassesUseAvx2();
// Forces the baseline build even on a processor with AVX2 (true), or returns to the
// processor's choice (false). For comparing the two builds.
void ForceBaselineObjectSpacePasses(bool force);
