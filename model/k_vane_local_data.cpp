/*
 * Builds a channel with its default name, copies one in depth and reads its mask switch as an
 * integer.
 */
#include "model/k_vane_local_data.h"

#include <cmath>
#include <limits>

#include "model/string_resources.h"

kVaneLocalData::kVaneLocalData() : channelName(GetString(IDS_VACANT)) {}

std::unique_ptr<kVaneLocalData> kVaneLocalData::CloneChannel() const {
  auto c = std::make_unique<kVaneLocalData>();
  c->progTargetCount = progTargetCount;
  c->channelName = channelName;
  c->hermiteTension = hermiteTension;
  c->hermiteBias = hermiteBias;
  c->maskThroughProg = maskThroughProg;
  // Each target is cloned, so the copy owns its own records and edits to one channel's list leave
  // the other's alone.
  for (int i = 0; i < ProgTargs.Count(); ++i) c->ProgTargs.Append(ProgTargs[i]->CloneRecord());
  return c;
}

int kVaneLocalData::MaskThroughProgSwitch() const {
  // Truncation toward zero; a value that no int can hold (loaded NaN, huge) counts as 0.
  const float v = maskThroughProg;
  // Tested before the cast, which is undefined for such values.
  if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0f) return 0;
  return static_cast<int>(v);
}
