/*
 * Keeps one process-wide refresh callback and calls it with the modifier when set.
 */
#include "script/data_feedback_refresh.h"

namespace {
DataFeedbackRefresher g_refresher = nullptr;
}  // namespace

void SetDataFeedbackRefresher(DataFeedbackRefresher refresher) { g_refresher = refresher; }

void RefreshDataFeedback(kelvane& mod) {
  if (g_refresher) g_refresher(mod);
}
