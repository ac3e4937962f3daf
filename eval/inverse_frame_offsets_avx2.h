#pragma once
// The AVX2 build of the inverse-frame carry, for inverse_frame_offsets.cpp alone.
#include "host/matrix3.h"

// CarryThroughInverseFrames over the whole groups of four entries of [0, count); returns the
// first entry it left for the baseline build to finish. Call only when ProcessorHasAvx2().
int CarryThroughInverseFramesAvx2(const Point3* offsets, const Matrix3* frames, int count, Point3* carried);
