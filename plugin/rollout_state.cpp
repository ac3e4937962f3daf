/*
 * Holds the single rollout state, created on the first call and shared by reference.
 */
#include "plugin/rollout_state.h"

RolloutState& Rollout() {
  static RolloutState state;
  return state;
}
