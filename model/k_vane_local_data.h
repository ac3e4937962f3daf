#pragma once
// A channel: its name, interpolation settings and its progressive targets.
#include <cstdint>
#include <memory>

#include "host/mod_context.h"
#include "host/wstr.h"
#include "model/owned_list.h"
#include "model/v_local_mesh_data.h"

class kVaneLocalData : public LocalModData {
 public:
  int32_t progTargetCount = 0;
  WStr channelName;
  float hermiteTension = 0.0f;
  float hermiteBias = 0.0f;
  float maskThroughProg = 1.0f;  // an integer switch stored as a float; read truncated
  OwnedList<vLocalMeshData> ProgTargs;

  // Defaults; the name is the string-table entry "Vacant".
  kVaneLocalData();

  LocalModData* Clone() override { return CloneChannel().release(); }
  std::unique_ptr<kVaneLocalData> CloneChannel() const;

  int MaskThroughProgSwitch() const;
};
