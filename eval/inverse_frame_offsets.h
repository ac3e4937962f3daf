#pragma once
// The write-back carries each accumulated offset out of its stack frame: offset * Inverse(frame),
// per vertex and frame. On a processor with AVX2 four frames at a time are inverted in double
// lanes with the operations of Inverse in its order, then the offsets multiplied in float as
// Point3 * Matrix3 does; a frame that inverts to the identity (singular or not finite) takes
// the scalar route. Both builds give the same bytes.
#include "host/matrix3.h"

// carried[k] = offsets[k] * Inverse(frames[k]) for k in [0, count), whatever the offset.
void CarryThroughInverseFrames(const Point3* offsets, const Matrix3* frames, int count, Point3* carried);

// True when the carry runs its AVX2 build.
bool InverseFrameOffsetsUseAvx2();
// Forces the baseline build even on a processor with AVX2 (true), or returns to the
// processor's choice (false). For comparing the two builds.
void ForceBaselineInverseFrameOffsets(bool force);
