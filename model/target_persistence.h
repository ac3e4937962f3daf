#pragma once
// Scene chunks of one progressive target, and the consistency a loaded record must have.
#include "host/iload.h"
#include "host/io_result.h"
#include "host/isave.h"
#include "model/v_local_mesh_data.h"

// Writes the target's chunks into the open target chunk; every id is offset by position.
void SaveTarget(ISave* isave, const vLocalMeshData& target, int position);

// Loads the chunks of the open target chunk into target. IO_ERROR when a string chunk or
// the framing inside the target is broken; what was read before stays.
IOResult LoadTarget(ILoad* iload, vLocalMeshData& target, int position);

// Makes a loaded record consistent with its counts: a negative vertex count becomes 0; a
// cached table whose length is not cachedVertexCount is emptied; the paint-mask and
// equivalence counts become the lengths of their lists.
void RepairLoadedCounts(vLocalMeshData& record);
