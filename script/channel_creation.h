#pragma once
// Shared steps of the operations that add targets.
#include "model/kelvane.h"

// The channel that whichChannel (1-based) names, made with the defaults when it is one past
// the last; nullptr for any other number (a channel further on would leave empty entries).
// *created tells whether a channel was made.
kVaneLocalData* ChannelForAdding(kelvane& mod, int whichChannel, bool* created);
// Appends a target with the defaults, refreshes progTargetCount and recounts the references.
vLocalMeshData* AppendTarget(kelvane& mod, kVaneLocalData& channel);
// Drops the host reference of the target at 0-based channel and position.
void ReleaseTargetReference(kelvane& mod, int channel, int position);
