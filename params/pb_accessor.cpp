/*
 * Passes a setting of CacheReference on to the hook, if one is installed.
 */
#include "params/pb_accessor.h"

vkelvanePBAccessor kelvanePBAccessor;

void vkelvanePBAccessor::Set(IParamBlock2&, ReferenceMaker* owner, ParamID id, int, TimeValue) {
  if (id == param::CacheReference && onCacheReferenceSet) onCacheReferenceSet(owner);
}
