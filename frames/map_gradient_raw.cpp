/*
 * Uses the gathered tangents and normal directly as matrix rows, storing an orthogonalised and an
 * unmodified version.
 */
#include "frames/map_gradient_raw.h"

#include "frames/frame_math.h"
#include "frames/gradient_tangents.h"
#include "host/parallel.h"

void MapGradientRaw(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                    Tab<Matrix3>& vTable) {
  thread_local MapFrameInputs inScratch;
  MapFrameInputs& in = inScratch;
  if (!GatherMapFrameInputs(mesh, vertexCount, mapChannel, doWeightedNorms, uTable, vTable, in)) return;
  ParallelForEach(0, uTable.Count(), [&](int i) {
    const auto k = static_cast<size_t>(i);
    const Matrix3 raw(in.uTangents[k], in.vTangents[k], in.normals[k], Point3(0, 0, 0));
    // Orthogonalize changes its matrix in place, so it gets a copy and vTable still receives the
    // rows as gathered.
    Matrix3 orthogonal = raw;
    orthogonal.Orthogonalize();
    StoreFrame(uTable, i, orthogonal);
    StoreFrame(vTable, i, raw);
  });
}
