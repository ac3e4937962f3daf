/*
 * Keeps the requested thread count and, above 1, a TBB-wide limit that lives until the next call
 * replaces or drops it.
 */
#include "host/parallel.h"

#include <tbb/global_control.h>

#include <memory>

namespace {
int gThreads = 0;
std::unique_ptr<tbb::global_control> gControl;
}  // namespace

void SetParallelThreads(int threads) {
  gThreads = threads > 0 ? threads : 0;
  gControl.reset();
  if (gThreads > 1)
    gControl = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(gThreads));
}

int ParallelThreads() { return gThreads; }
