#pragma once
// The accessor of CacheReference: setting it refreshes the rollout's counters and asks
// every instance to cache its reference data again. Declared with the description, which
// names it; it acts on the rollout and the published interface, so it is defined with the
// rollout (plugin/).
#include "host/param_block.h"
#include "params/param_ids.h"

class vkelvanePBAccessor : public PBAccessor {
 public:
  constexpr vkelvanePBAccessor() = default;
  void Set(IParamBlock2& block, ReferenceMaker* owner, ParamID id, int tabIndex, TimeValue t) override;
};

// The one shared instance.
extern vkelvanePBAccessor kelvanePBAccessor;
