/*
 * Evaluates the modified nodes once at the frame the reference pose calls for, just for what the
 * modifier caches on the way; the evaluated results are dropped.
 */
#include "app/bake/reference_priming.h"

#include "app/io/frame_range.h"
#include "app/scene/pc2_animation.h"

namespace {
void EvaluateModifiedNodes(BuiltScene& built, int frame) {
  const TimeValue t = frame * TICKS_PER_FRAME;
  GetCOREInterface()->SetTime(t);
  for (const ModifiedNode& m : built.modified) m.node->EvalWorldState(t);
}

void BypassAnimations(BuiltScene& built, bool bypassed) {
  for (const ModifiedNode& m : built.modified)
    if (m.animation) m.animation->SetBypassed(bypassed);
}
}  // namespace

void PrimeReference(BuiltScene& built) {
  switch (built.referencePose.kind) {
    case ReferencePose::kFirstEvaluatedFrame: return;
    case ReferencePose::kFrame:
      // Called for its range check alone, on a range of one frame; the count is not used.
      CheckedFrameCount(built.referencePose.frame, built.referencePose.frame);
      EvaluateModifiedNodes(built, built.referencePose.frame);
      return;
    case ReferencePose::kRest:
      CheckedFrameCount(built.sceneStartFrame, built.sceneStartFrame);
      // The bypass spans this one evaluation. It has to be lifted before returning, or the frames
      // baked next would also see the animations switched off.
      BypassAnimations(built, true);
      EvaluateModifiedNodes(built, built.sceneStartFrame);
      BypassAnimations(built, false);
      return;
  }
}
