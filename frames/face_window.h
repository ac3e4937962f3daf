#pragma once
// Which faces a thread's ring of face records holds while the edge blend walks its blocks of
// vertices: faces [lo, hi), face f in slot f & (size - 1), hi - lo at most the ring's size.
#include <algorithm>
#include <bit>

// A ring for blocks whose faces span at most maxFaceSpan: the next power of two.
inline int FaceWindowSize(int maxFaceSpan) {
  return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(1, maxFaceSpan))));
}

struct FaceWindowSpan {
  int lo = 0, hi = 0;

  // Makes the window hold faces [first, end), end - first at most size, and returns where
  // the faces it lacked begin: faces [returned, hi) are the caller's to measure. Blocks mostly
  // move forward through the faces, so most lack only the faces past the last block's; a
  // block reaching before what the ring still holds, or past a gap, starts it afresh.
  int Cover(int first, int end, int size) {
    if (first < lo || first > hi) lo = hi = first;
    const int lacking = hi;
    if (end > hi) {
      hi = end;
      lo = std::max(lo, end - size);
    }
    return lacking;
  }
};
