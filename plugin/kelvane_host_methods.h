#pragma once
// The modifier's rollout and notification methods, as functions of the modifier; the host
// reaches them through kelvane's methods of the same names (plugin/kelvane_behaviour.cpp).
#include "model/kelvane.h"

// A deleted target node is forgotten and the script user interface's list refreshed; a
// parameter change reaches the rollout's controls.
RefResult KelvaneNotifyRefChanged(kelvane& mod, ReferenceTarget* hTarget, RefMessage message);
void KelvaneBeginEditParams(kelvane& mod, IObjParam* ip, unsigned long flags, Animatable* prev);
void KelvaneEndEditParams(kelvane& mod, IObjParam* ip, unsigned long flags, Animatable* next);
// The rollout's Data Feedback counters; nothing while no rollout is open.
void KelvaneRefreshDataFeedback(kelvane& mod);
