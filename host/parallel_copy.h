#pragma once
// Whole tables the size of a mesh, copied or filled by the threads into the storage the
// table already has: one thread making such a copy would be a serial pass in every frame.
#include <algorithm>

#include "host/parallel.h"
#include "host/tab.h"

// Makes `to` equal to `from`.
template <typename T>
void ParallelCopy(const Tab<T>& from, Tab<T>& to) {
  if (to.Count() != from.Count()) {
    to = from;
    return;
  }
  const T* source = from.data();
  T* target = to.data();
  ParallelFor(0, from.Count(), [&](int lo, int hi) { std::copy(source + lo, source + hi, target + lo); });
}

// Makes `to` n copies of `value`.
template <typename T>
void ParallelFill(Tab<T>& to, int n, const T& value) {
  to.SetCount(n);
  T* target = to.data();
  ParallelFor(0, to.Count(), [&](int lo, int hi) { std::fill(target + lo, target + hi, value); });
}
