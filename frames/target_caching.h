#pragma once
// Target data caching: bringing one target's cached shape and selection weights up to
// date from its node, for the progressive path of the evaluation.
#include "host/interval.h"
#include "host/mesh.h"
#include "host/point3.h"

class INode;
class kelvane;
class vLocalMeshData;

// Brings the target's cache up to date (reading its node when caching is off, a recache is
// asked for or nothing is cached; never while LockCaching is on) and returns the cached
// position and weight of vertexIndex. Returns false without outputs when the channel is
// disabled, the node is missing or has another vertex count than vertexCount (both with a
// listener line), or the cache does not reach vertexIndex.
bool CacheTargetData(kelvane& mod, TimeValue t, int channelIndex, vLocalMeshData& target, int vertexIndex, int vertexCount,
                     Point3& position, float& weight);
