#pragma once
// What one stroke sample does to the painted mask, given the painter's stroke values of a
// node's points (v, one per point, 0 where the brush did not reach) and the points the
// brush reached (hits, ascending). Both touch only the hit points and, in blur mode, the
// edges at them.
#include "host/mn_mesh.h"
#include "host/tab.h"
#include "model/kelvane.h"

// Plain mode: mask[m] = clamp(buffer[m] + v[m]) with raise (Ctrl held), clamp(buffer[m] -
// v[m]) without, for every hit m with v[m] > 0; other entries keep their value. Hits
// outside v, the mask or the buffer are skipped.
void ApplyPlainStroke(Tab<float>& mask, const Tab<float>& buffer, const float* v, int count, const Tab<int>& hits, bool raise);

// Blur mode, in place on buffer and in point order: for every hit m with v[m] > 0, steps
// times, each edge e at m in the polygon mesh's per-vertex edge list, with (a, b) =
// mod.blurEdges[e] and c = mod.blurValence, moves d = buffer[a]·v[m]·k from a to b
// (buffer[a] -= d / c[a], buffer[b] += d / c[b]) and then d' = buffer[b]·v[m]·k back
// (buffer[b] -= d' / c[b], buffer[a] += d' / c[a]); after each pass both ends of every edge
// at m are clamped to 0..1 in the buffer and copied into the mask. Edges outside the list,
// ends outside the buffer or mask and ends without a positive valence are skipped.
void ApplyBlurStroke(const kelvane& mod, const MNMesh& topology, Tab<float>& mask, Tab<float>& buffer, const float* v, int count,
                     const Tab<int>& hits, int steps, float k);
