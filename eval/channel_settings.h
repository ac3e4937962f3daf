#pragma once
// The per-channel settings one evaluation reads, in the order it reads them, and the
// channel's enabled targets.
#include <vector>

#include "eval/tri_evaluation.h"
#include "model/k_vane_local_data.h"

struct ChannelSettings {
  int enabled = 0;
  int usePreviousDeformation = 0;
  float weight = 0.0f;
  int morphType = 0;
  int uvDominance = 0;
  int useTargetSelection = 0;
  int useReferenceSelection = 0;
  int reCacheSelection = 0;  // the first channel's entry decides for all
  int useMap = 0;
  int clampMap = 0;
  int whichMap = 0;
  int whichChannel = 0;
  int mapChannel = 0;
  int useStackSelection = 0;
  int morphMode = 0;
  int useInterpolation = 0;
  int interpolationType = 0;
  int maskTargetToBase = 0;
  int maskThroughProg = 1;  // the channel record's switch, truncated
};

// Reads channel cn's settings at the evaluation time, with their traces.
ChannelSettings ReadChannelSettings(const TriEvaluation& ev, int cn);

// A list entry at the evaluation time; def when the entry does not exist.
int ChannelInt(const TriEvaluation& ev, ParamID id, int cn, int def = 0);
float ChannelFloat(const TriEvaluation& ev, ParamID id, int cn, float def = 0.0f);

// The channel's enabled targets in list order, with the trace line of every target looked at.
std::vector<vLocalMeshData*> EnabledTargets(const TriEvaluation& ev, const kVaneLocalData& channel);
