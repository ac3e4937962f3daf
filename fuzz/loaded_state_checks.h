/*
 * Checks meant to run straight after a load, on a single reference record or on a whole modifier.
 * The modifier check walks every channel, compares the stored counts with the real list lengths,
 * and hands each target to the record check. The checks go through Require, so the first broken
 * property ends the process with its name on stderr. SameBytes only returns its answer, and the
 * caller decides what a difference means.
 */
#pragma once
// Properties every loaded record must have, whatever bytes it was loaded from. A failed
// check aborts so the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/kelvane.h"

inline void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "loaded state broken: %s\n", what);
    std::abort();
  }
}

// Bit-for-bit equality: loaded floats may be NaN.
template <typename T>
bool SameBytes(const Tab<T>& a, const Tab<T>& b) {
  // Equal counts come first so one byte length fits both tables, and empty tables never reach
  // memcmp, whose pointers must be valid even for length 0.
  return a.Count() == b.Count() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(T) * a.Count()) == 0);
}

inline void RequireConsistentRecord(const vLocalMeshData& r) {
  const int n = r.cachedVertexCount;
  Require(n >= 0, "negative vertex count");
  for (int count : {r.referenceCache.Count(), r.upEdgeVertex.Count(), r.upEdgeNeighbour.Count(), r.selectionWeights.Count(),
                    r.uDominantTransforms.Count(), r.vDominantTransforms.Count()}) {
    // Length 0 means the table was not cached. With 5 vertices, lengths 0 and 5 pass and 3 fails.
    Require(count == 0 || count == n, "cached table of another length than the vertex count");
  }
  Require(r.paintMask.Count() == r.paintMaskVertexCount, "paint mask length");
  Require(r.targetIndexEquivalences.Count() == r.targetIndexEquivalenceCount, "equivalence count");
}

inline void RequireConsistentModifier(const kelvane& m) {
  Require(m.targetRefCounts.Count() == m.LDL.Count(), "one reference count per channel");
  long total = 0;
  for (int c = 0; c < m.LDL.Count(); ++c) {
    const kVaneLocalData& channel = *m.LDL[c];
    Require(m.targetRefCounts[c] == channel.ProgTargs.Count(), "reference count of a channel");
    Require(channel.progTargetCount == channel.ProgTargs.Count(), "target count of a channel");
    total += channel.ProgTargs.Count();
    for (int t = 0; t < channel.ProgTargs.Count(); ++t) RequireConsistentRecord(*channel.ProgTargs[t]);
  }
  Require(total == m.numTargetRefs, "total of the reference counts");
  const int corners = m.edgeWeightA1.Count();
  Require(m.edgeWeightA2.Count() == corners && m.edgeWeightB2.Count() == corners && m.edgeWeightB1.Count() == corners,
          "edge weight lists of one length");
}
