#pragma once
// Every heap allocation of the benchmark binary is counted (operator new and delete are
// replaced in allocation_counter.cpp), so a case can report its allocations, the bytes it
// asked for, and its peak of live bytes.
#include <cstddef>
#include <cstdint>

struct AllocationCount {
  uint64_t allocations = 0;  // calls of operator new so far
  uint64_t bytes = 0;        // bytes asked for so far
};

AllocationCount AllocationsSoFar();
// Bytes held by live allocations now, and the highest value since ResetPeakBytes.
size_t LiveBytes();
size_t PeakBytes();
void ResetPeakBytes();
