#pragma once
// The stages of the vertex-limited pipeline, in the order it runs them. Each works on the
// limit positions of a LimitedEvaluation (see limited_evaluation.h).
#include "eval/limited_evaluation.h"

// The reference data of the listed vertices: cached with the limited frame builder (which
// rebuilds the modifier's face list) and fullVertexCount, or loaded when the record holds
// one entry per position and the mesh still has fullVertexCount vertices.
StageResult LimitedReferenceStage(LimitedEvaluation& le);
// The stack selection and soft selection of the listed vertices; zeroed offsets.
void LimitedStackSelectionStage(LimitedEvaluation& le);
// The stack transforms of the listed vertices when some enabled channel needs them, and
// the working positions.
void LimitedStackTransformStage(LimitedEvaluation& le);
// The channel transforms rebuilt on the working mesh.
void RebuildLimitedChannelTransforms(LimitedEvaluation& le);
// Every channel in list order.
void LimitedChannelStage(LimitedEvaluation& le);
// The optional blur of the offsets over the whole mesh's edges, unlisted vertices at zero.
void LimitedMorphBlurStage(LimitedEvaluation& le);
// Each listed vertex moved by its offset carried out of its stack frame.
void LimitedWriteBackStage(LimitedEvaluation& le);
