#pragma once
// The passes of the frame rebuild over whole arrays of faces and vertices. Each pass is
// compiled twice: for the baseline x86-64 processor and for x86-64-v3 (AVX2). The first
// call picks the build the processor can run. Both builds round every operation as the
// source writes it (no fused multiply-add, no reassociation), so they give the same bytes.

// True when the passes run their x86-64-v3 build.
bool FramePassesUseV3();
// Forces the baseline build even on a processor that has x86-64-v3 (true), or returns to
// the processor's choice (false). For comparing the two builds.
void ForceBaselineFramePasses(bool force);
