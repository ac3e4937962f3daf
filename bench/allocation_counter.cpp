/*
 * Replaces the global operator new and delete to count allocations and the bytes asked for, and to
 * track the live and peak heap size. The counters are atomic, since threads may allocate at once.
 */
#include "allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> gAllocations{0}, gBytes{0};
std::atomic<size_t> gLive{0}, gPeak{0};

void* Counted(void* p, size_t asked) {
  if (!p) throw std::bad_alloc();
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(asked, std::memory_order_relaxed);
  // Live bytes use the block's usable size, because delete may know only the pointer and has to
  // subtract the same amount.
  const size_t now = gLive += malloc_usable_size(p);
  size_t peak = gPeak.load();
  // A failed exchange reloads peak, so the loop ends once this or another thread has stored a
  // value at least as large.
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {}
  return p;
}
}  // namespace

AllocationCount AllocationsSoFar() { return {gAllocations.load(), gBytes.load()}; }
size_t LiveBytes() { return gLive.load(); }
size_t PeakBytes() { return gPeak.load(); }
void ResetPeakBytes() { gPeak = gLive.load(); }

// malloc(0) may return null, which Counted would take for a failure.
void* operator new(size_t size) { return Counted(std::malloc(size ? size : 1), size); }
void* operator new[](size_t size) { return Counted(std::malloc(size ? size : 1), size); }
// The replacement new above takes its memory from malloc, so free is the matching release;
// gcc cannot see that through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (p) gLive -= malloc_usable_size(p);
  std::free(p);
}
#pragma GCC diagnostic pop
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
