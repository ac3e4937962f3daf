#pragma once
// Scene chunks of one channel: its settings, then one chunk per progressive target.
#include "host/iload.h"
#include "host/io_result.h"
#include "host/isave.h"
#include "model/k_vane_local_data.h"

// Writes the channel's chunks into the open channel chunk. Refreshes progTargetCount from
// the target list first.
void SaveChannel(ISave* isave, kVaneLocalData& channel);

// Loads the chunks of the open channel chunk. IO_ERROR when the name does not read or the
// framing inside the channel is broken; a target's own errors are not passed on.
IOResult LoadChannel(ILoad* iload, kVaneLocalData& channel);
