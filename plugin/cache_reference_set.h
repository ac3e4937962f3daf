#pragma once
// What setting CacheReference does to a modifier: its rollout's counters are refreshed and
// every instance caches its reference data again (ResetUndefCache). The parameter block's
// accessor (params/pb_accessor.h) calls it; owners other than a modifier are ignored.
#include "host/reference.h"

void CacheReferenceSet(ReferenceMaker* owner);
