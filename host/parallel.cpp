/*
 * Keeps the thread limit both as a number and as the oneTBB control that enforces it, and lends
 * each thread's affinity partitioner to one loop at a time.
 */
#include "host/parallel.h"

#include <tbb/global_control.h>

#include <memory>

namespace {
int gThreads = 0;
std::unique_ptr<tbb::global_control> gControl;

struct ThreadAffinity {
  tbb::affinity_partitioner partitioner;
  bool inUse = false;
};
thread_local ThreadAffinity threadAffinity;
}  // namespace

LoopAffinity::LoopAffinity() : partitioner_(threadAffinity.inUse ? nullptr : &threadAffinity.partitioner) {
  if (partitioner_) threadAffinity.inUse = true;
}

LoopAffinity::~LoopAffinity() {
  if (partitioner_) threadAffinity.inUse = false;
}

void SetParallelThreads(int threads) {
  gThreads = threads > 0 ? threads : 0;
  // With 0 or 1 no control remains; ParallelFor itself keeps loops on the calling thread for 1.
  gControl.reset();
  if (gThreads > 1)
    gControl = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(gThreads));
}

int ParallelThreads() { return gThreads; }
