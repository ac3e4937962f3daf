#pragma once
// Caches the modifier's reference data before the frames of a bake (or a target build) are
// evaluated, so that every range of frames sees the same reference: a bake of frames 10 to
// 20 then equals frames 10 to 20 of the whole bake, bit for bit. The modifier itself caches
// the reference at the first frame it is evaluated at, which a split bake would change.
//
// By the scene's referencePose: "rest" evaluates each node the modifier sits on once with
// the animations below the modifier off, at the scene's first frame; a frame number
// evaluates them at that frame; "first-evaluated-frame" does nothing. With a ReferenceObject
// the reference comes from that node in every case. Evaluating also caches the targets and
// the frame weights, at the scene's first frame, as a whole bake would.
#include "app/scene/built_scene.h"

// Throws AppError for a frame number outside the frames the host can reach.
void PrimeReference(BuiltScene& built);
