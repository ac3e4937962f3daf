/*
 * Gathers the evaluation-wide switches from the parameter block once, so the code that is handed
 * the struct works from one fixed set of values.
 */
#include "eval/eval_switches.h"

#include "params/param_ids.h"

EvalSwitches ReadEvalSwitches(const IParamBlock2& pb, TimeValue t) {
  EvalSwitches s;
  s.debugOn = pb.GetInt(param::DebugOn);
  s.upVector = pb.GetInt(param::UpVector);
  s.doWeightedNorms = pb.GetInt(param::DoWeightedNorms);
  s.surfaceAlgorithm = pb.GetInt(param::SurfaceAlgorithm);
  s.lockCaching = pb.GetInt(param::LockCaching);
  s.orthogonalize = pb.GetInt(param::Orthogonalize);
  Interval scratch = FOREVER;  // read but never used afterwards
  // The reads from here on pass t, so an animated parameter gives its value at that time. Whatever
  // validity they gather in scratch stays local: the caller gets values, not how long they hold.
  pb.GetValue(param::CacheReference, t, s.cacheReference, scratch);
  pb.GetValue(param::PC2InterpolationType, t, s.pc2InterpolationType, scratch);
  pb.GetValue(param::ReferenceObject, t, s.referenceObject, scratch);
  pb.GetValue(param::ReCacheReferenceSelection, t, s.reCacheReferenceSelection, scratch);
  pb.GetValue(param::ReferenceMapChannel, t, s.referenceMapChannel, scratch);
  pb.GetValue(param::StackMapChannel, t, s.stackMapChannel, scratch);
  return s;
}
