// Stage 4: the channels in list order. Targets are not applied yet; each channel is
// announced and passed over.
#include "eval/pipeline_stages.h"

StageResult ChannelStage(TriEvaluation& ev) {
  for (int cn = 0; cn < ev.mod.LDL.Count(); ++cn) ev.trace(L"Processing Target: %d\n", cn);
  return StageResult::kContinue;
}
