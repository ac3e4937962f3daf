#pragma once
// The accessor of CacheReference: setting it refreshes the rollout's counters and asks
// every instance to cache its reference data again. Declared with the description, which
// names it; what it does acts on the rollout and the published interface, so the top layer
// installs that as onCacheReferenceSet (plugin/kelvane_behaviour.cpp).
#include "host/param_block.h"
#include "params/param_ids.h"

class vkelvanePBAccessor : public PBAccessor {
 public:
  constexpr vkelvanePBAccessor() = default;
  // Calls onCacheReferenceSet with the block's owner when CacheReference is set.
  void Set(IParamBlock2& block, ReferenceMaker* owner, ParamID id, int tabIndex, TimeValue t) override;
  void (*onCacheReferenceSet)(ReferenceMaker* owner) = nullptr;
};

// The one shared instance.
extern vkelvanePBAccessor kelvanePBAccessor;
