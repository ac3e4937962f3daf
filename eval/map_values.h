#pragma once
// Per-vertex map values of a channel: a map channel of the incoming mesh read per vertex
// (or averaged over the face corners at each vertex), optionally inverted, reduced to one
// number by WhichChannel and optionally clamped.
#include "eval/channel_settings.h"
#include "host/mesh.h"
#include "host/mn_mesh.h"

struct ChannelMap {
  bool valid = false;
  Tab<float> values;  // N entries when valid
};

// A vertex no face uses has no averaged map point; it reads as (0, 0, 0) before the
// inversion. Values that are not finite read as 0.
ChannelMap BuildMapValues(const Mesh& mesh, int N, const ChannelSettings& s);
// The same from a polygon mesh's maps, averaging over every polygon corner.
ChannelMap BuildMapValues(const MNMesh& mesh, int N, const ChannelSettings& s);

// The number WhichChannel takes from a map point.
float MapPointValue(const Point3& p, int whichChannel);
