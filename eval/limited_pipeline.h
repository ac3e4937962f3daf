#pragma once
// The vertex-limited triangle-mesh pipeline: the stages of ModifyTriObject computed for the
// vertices of the modifier's limit array only; every other vertex passes unchanged.
#include "host/interval.h"

class kelvane;
class ModContext;
class TriObject;

void ModifyLimitedTriObject(kelvane& mod, TriObject* obj, TimeValue t, ModContext& mc);
