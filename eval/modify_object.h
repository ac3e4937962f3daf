#pragma once
// The modifier's evaluation entry and the validity it reports; the host reaches them through
// kelvane::ModifyObject and kelvane::LocalValidity.
#include "model/kelvane.h"

// Dispatches the incoming object to its pipeline, sets the result's validity and refreshes
// the rollout's counters.
void ModifyKelvaneObject(kelvane& mod, TimeValue t, ModContext& mc, ObjectState* os, INode* node);
// NEVER while the modifier is being edited, else the validity of its animated parameters and
// of its target nodes at t.
Interval KelvaneLocalValidity(kelvane& mod, TimeValue t);
