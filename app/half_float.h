#pragma once
// IEEE 754 binary16 conversions, for the preview page's compact position deltas.
#include <cstdint>

// Rounds to the nearest half (ties to even). Values beyond the half range become
// infinity of the same sign, NaN stays NaN.
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);
