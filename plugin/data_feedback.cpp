// The rollout's Data Feedback box: channel, target and vertex counts.
#include <cstdio>

#include "host/node.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "plugin/kelvane_host_methods.h"
#include "plugin/rollout_state.h"
#include "plugin/rollout_template.h"

namespace {
void SetCount(HWND hWnd, int control, int value) {
  // The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough.
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", value);
  SetDlgItemText(hWnd, control, text);
}
}  // namespace

void KelvaneRefreshDataFeedback(kelvane& mod) {
  // Without an open dialog there is nothing to write to; KelvaneEndEditParams clears this handle
  // when the rollout closes.
  if (!mod.rolloutWindow) return;
  HWND hWnd = mod.rolloutWindow;
  IParamBlock2* pblock2 = mod.pblock2;
  const TimeValue t = GetCOREInterface()->GetTime();
  Interval valid = FOREVER;
  int cacheReference = 1;
  INode* reference = nullptr;
  pblock2->GetValue(param::CacheReference, t, cacheReference, valid);
  pblock2->GetValue(param::ReferenceObject, t, reference, valid);
  if (reference && mod.evaluatedFlag != 0)
    if (ICustButton* button = Rollout().pickButton) button->SetText(reference->GetName());
  const int channels = mod.LDL.Count();
  SetCount(hWnd, IDC_CHANNEL_COUNT, channels);
  int targets = 0;
  // ChannelAt is called with numbers from 1 here, unlike LDL's own indexes from 0. Two channels
  // with 3 and 2 targets show 5.
  for (int c = 1; c <= channels; ++c) targets += mod.ChannelAt(c)->ProgTargs.Count();
  SetCount(hWnd, IDC_TARGET_COUNT, targets);
  // Without channels or a reference copy, the vertex control keeps the text it already had.
  if (channels > 0 && mod.modifierReferenceCopy) SetCount(hWnd, IDC_VERTEX_COUNT, mod.modifierReferenceCopy->cachedVertexCount);
}
