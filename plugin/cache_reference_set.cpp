/*
 * Refreshes the owning modifier's feedback, then calls ResetUndefCache; a null or other owner is
 * ignored.
 */
#include "plugin/cache_reference_set.h"

#include "model/kelvane.h"
#include "script/kelvane_fp.h"

void CacheReferenceSet(ReferenceMaker* owner) {
  auto* mod = dynamic_cast<kelvane*>(owner);
  if (!mod) return;
  mod->RefreshDataFeedback();
  PublishedInterfaceOf(*mod).ResetUndefCache();
}
