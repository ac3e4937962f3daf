#pragma once
// The frames a bake can step through. Time is an int of ticks (160 per frame), so a frame
// beyond +-13421772 has no time; the count is bounded so a typo cannot start a bake that
// never ends.
#include <cstdint>
#include <string>
#include <vector>

#include "host/interval.h"

inline constexpr int kMaxFrame = INT32_MAX / TICKS_PER_FRAME;  // 13421772
inline constexpr int kMinFrame = -kMaxFrame;
inline constexpr int64_t kMaxFrameCount = 1000000;

// Frames from start to end, both included. Throws AppError for an end before the start, a
// frame outside kMinFrame..kMaxFrame or more than kMaxFrameCount frames.
int CheckedFrameCount(int start, int end);

// The first frame of the earliest animation (its start frame, rounded down), 0 without any;
// held within kMinFrame..kMaxFrame, so a far-off animation is reported by the frame checks
// of the bake that reaches for it, not by a scene that gives its own range.
int FirstAnimatedFrame(const std::vector<double>& animationStarts);
// The last frame of the longest animation (ends of each, in frames), at least start.
// Throws AppError when that frame lies beyond kMaxFrame.
int LastAnimatedFrame(const std::vector<double>& animationEnds, int start);
