#pragma once
// The description "params" of the modifier's parameter block: 60 parameters in
// description order, built once per process.
#include "host/param_block.h"

// Dialog template of the automatic rollout and the tag of the pick button's option.
inline constexpr int kRolloutDialogTemplate = 101;
inline constexpr int kRolloutTitleString = 4;
inline constexpr unsigned kPickButtonOptionTag = 0xC000000C;
inline constexpr int kPickButtonOptionString = 16;

const ParamBlockDesc2& KelvaneParamDescription();
