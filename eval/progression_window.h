#pragma once
// Which section of a progressive channel a progression value falls in, where in it, and the
// window of keys handed to the key interpolation. Keys are numbered -1 (the reference) and
// 0..n-1 (the enabled targets in list order); section s runs from key s-1 to key s.

struct ProgressionWindow {
  int section = 0;
  int mode = 0;                // 0 first section, 1 middle, 2 last (see key_interpolation.h)
  float u = 0.0f;              // position in the section, 0 at its start key, 1 at its end key
  int keyCount = 0;            // 3 in modes 0 and 2, 4 in mode 1; 0 when there is no window
  int keys[4] = {0, 0, 0, 0};  // key numbers, -1 = the reference
};

// p in 0..1 (values outside, and NaN, are taken as the nearest end, NaN as 0), n enabled
// targets, n >= 2 (smaller n gives keyCount 0). In single precision:
//   s = floor(n·p), s = n-1 when that gives n;  u = (p - s/n) / ((s+1)/n - s/n);
//   s = 0   -> mode 0, keys -1, 0, 1
//   s = n-1 -> mode 2, keys n-3, n-2, n-1
//   else    -> mode 1, keys s-2, s-1, s, s+1
ProgressionWindow ComputeProgressionWindow(float p, int n);
