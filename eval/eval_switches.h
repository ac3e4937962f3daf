#pragma once
// The switches one evaluation of the triangle or polygon pipeline reads at its start.
#include "host/interval.h"
#include "host/param_block.h"

class INode;

struct EvalSwitches {
  // Read with GetInt at time 0.
  int debugOn = 0;
  int upVector = 1;
  int doWeightedNorms = 1;
  int surfaceAlgorithm = 4;
  int lockCaching = 0;
  int orthogonalize = 1;
  // Read with GetValue at the evaluation time; these defaults stay when a read fails.
  int cacheReference = 1;
  int pc2InterpolationType = 0;
  INode* referenceObject = nullptr;
  int reCacheReferenceSelection = 0;
  int referenceMapChannel = 1;
  int stackMapChannel = 1;
};

EvalSwitches ReadEvalSwitches(const IParamBlock2& pb, TimeValue t);
