/*
 * Reacts to CacheReference being set on a kelvane: the counters are refreshed, then the reference
 * caches reset. Other parameters do nothing.
 */
#include "params/pb_accessor.h"

#include "model/kelvane.h"
#include "script/kelvane_fp.h"

vkelvanePBAccessor kelvanePBAccessor;

void vkelvanePBAccessor::Set(IParamBlock2&, ReferenceMaker* owner, ParamID id, int, TimeValue) {
  auto* mod = dynamic_cast<kelvane*>(owner);
  if (!mod || id != param::CacheReference) return;
  mod->RefreshDataFeedback();
  PublishedInterfaceOf(*mod).ResetUndefCache();
}
