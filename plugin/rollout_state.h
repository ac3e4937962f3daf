#pragma once
// What the open rollout shares between its dialog procedure, its pick mode and the
// modifier's operations. One rollout is open at a time.
#include "host/cust_button.h"
#include "host/scene.h"
#include "plugin/pick_control_node.h"

struct RolloutState {
  IObjParam* ip = nullptr;            // from BeginEditParams; nullptr while no rollout is open
  ICustButton* pickButton = nullptr;  // control 1003 of the open rollout
  PickControlNode pickMode;
};

RolloutState& Rollout();
