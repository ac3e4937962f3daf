#pragma once
// The rollout's data counters are refreshed after a target's node is replaced. The rollout
// sits above this layer, so it registers its refresh here; without one nothing is shown.
class kelvane;

using DataFeedbackRefresher = void (*)(kelvane& mod);
void SetDataFeedbackRefresher(DataFeedbackRefresher refresher);
void RefreshDataFeedback(kelvane& mod);
