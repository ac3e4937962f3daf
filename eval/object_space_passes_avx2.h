#pragma once
// The AVX2 build of the object-space passes, for object_space_passes.cpp alone.
#include "eval/single_target_offset.h"

// Whether this processor runs AVX2 (false where the build is not compiled in).
bool ProcessorHasAvx2();

// Applies the count passes (as ApplyObjectSpacePasses) to the whole groups of eight entries
// from lo on, and returns the first entry it left for the baseline build to finish. Raw
// arrays only: no template shared with the baseline build is instantiated with AVX2. Call
// only when ProcessorHasAvx2().
int ApplyObjectSpacePassesAvx2(const SingleTargetOffset* passes, int count, int lo, int hi, Point3* offsets, Point3* working);

// AddMovingOffsets over the whole groups of eight entries from lo on; returns the first entry
// it left. Call only when ProcessorHasAvx2().
int AddMovingOffsetsAvx2(const Point3* offsets, int lo, int hi, Point3* points);
