/*
 * Builds two frames per vertex around one shared normal, the first from the U tangent and the
 * second from the V tangent.
 */
#include "frames/map_gradient.h"

#include "frames/frame_math.h"
#include "frames/gradient_tangents.h"
#include "host/parallel.h"

void MapGradient(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                 Tab<Matrix3>& vTable) {
  thread_local MapFrameInputs inScratch;
  // Captured by reference so that every worker reads the vectors filled on the calling thread.
  MapFrameInputs& in = inScratch;
  if (!GatherMapFrameInputs(mesh, vertexCount, mapChannel, doWeightedNorms, uTable, vTable, in)) return;
  ParallelForEach(0, uTable.Count(), [&](int i) {
    const auto k = static_cast<size_t>(i);
    StoreFrame(uTable, i, BuildTangentFrame(in.normals[k], in.uTangents[k]));
    StoreFrame(vTable, i, BuildTangentFrame(in.normals[k], in.vTangents[k]));
  });
}
