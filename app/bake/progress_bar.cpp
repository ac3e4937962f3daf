/*
 * Redraws one terminal line by returning to its start and printing over it. Update marks the line
 * as drawn and Finish erases it and clears the mark, so the destructor's Finish prints nothing
 * after an explicit one.
 */
#include "app/bake/progress_bar.h"

#include <string>

ProgressBar::ProgressBar(int total, bool enabled, std::FILE* out)
    : total_(total), enabled_(enabled && total > 1), out_(out), start_(std::chrono::steady_clock::now()) {}

void ProgressBar::Update(int done) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < std::chrono::milliseconds(500)) return;
  if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100) && done < total_) return;
  lastDraw_ = now;
  constexpr int kWidth = 30;
  // Whole cells, rounded down: 25 of 100 frames fill 7 of the 30.
  const int filled = total_ > 0 ? done * kWidth / total_ : kWidth;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Assumes the remaining frames take the average time so far: 20 of 100 done in 10 s leaves 40 s.
  const double left = done > 0 ? elapsed / done * (total_ - done) : 0.0;
  std::fprintf(out_, "\r[%s%s] %d/%d frames, %.0f s left ", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kWidth - filled), ' ').c_str(), done, total_, left);
  std::fflush(out_);
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (!drawn_) return;
  std::fprintf(out_, "\r%70s\r", "");
  std::fflush(out_);
  drawn_ = false;
}
