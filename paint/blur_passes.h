#pragma once
// Smoothing passes over an edge list: each pass moves every vertex towards the mean of its
// neighbours along the listed edges, W[v] = S[v] + m * sum(S[w] - S[v]) / c[v].
#include <cstdint>

#include "host/tab.h"
#include "model/kelvane.h"

// Runs `passes` passes (none when 0 or below) over values in place, in single precision,
// with the per-edge update order W[a] -= m*S[a]/c[a]; W[b] += m*S[a]/c[b];
// W[b] -= m*S[b]/c[b]; W[a] += m*S[b]/c[a]. Edges with an end outside values are skipped;
// the terms divided by an end's valence are skipped when that valence is 0 or below (or
// the end has no valence entry). Two scratch lists are allocated once per call.
void RunBlurPasses(const Tab<int32_t>& valence, const Tab<BlurEdge>& edges, Tab<float>& values, int passes, float multiplier);
