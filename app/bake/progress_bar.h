#pragma once
// A one-line progress bar on stderr for bakes that take more than a moment. It draws only
// when enabled (the tool enables it when stderr is a terminal) and only once half a second
// has passed, and it erases itself when done.
#include <chrono>
#include <cstdio>

class ProgressBar {
 public:
  ProgressBar(int total, bool enabled, std::FILE* out = stderr);
  ~ProgressBar() { Finish(); }
  void Update(int done);
  void Finish();

 private:
  int total_;
  bool enabled_;
  bool drawn_ = false;
  std::FILE* out_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};
