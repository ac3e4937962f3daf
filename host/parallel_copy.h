#pragma once
// Whole tables the size of a mesh, copied or filled by the threads into the storage the
// table already has: one thread making such a copy would be a serial pass in every frame.
#include <algorithm>

#include "host/parallel.h"
#include "host/tab.h"

// Copies entries [0, count) of source to target.
template <typename T>
void ParallelCopy(const T* source, int count, T* target) {
  ParallelFor(0, count, [&](int lo, int hi) { std::copy(source + lo, source + hi, target + lo); });
}

// Makes `to` equal to `from`.
template <typename T>
void ParallelCopy(const Tab<T>& from, Tab<T>& to) {
  if (to.Count() != from.Count()) to = from;
  else ParallelCopy(from.data(), from.Count(), to.data());
}

// Makes `to` n copies of `value`.
template <typename T>
void ParallelFill(Tab<T>& to, int n, const T& value) {
  to.SetCount(n);
  T* target = to.data();
  ParallelFor(0, to.Count(), [&](int lo, int hi) { std::fill(target + lo, target + hi, value); });
}
