#include "frames/map_gradient_raw.h"

#include "frames/frame_math.h"
#include "frames/gradient_tangents.h"

void MapGradientRaw(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                    Tab<Matrix3>& vTable) {
  MapFrameInputs in;
  if (!GatherMapFrameInputs(mesh, vertexCount, mapChannel, doWeightedNorms, uTable, vTable, in)) return;
  for (int i = 0; i < uTable.Count(); ++i) {
    const Matrix3 raw(in.uTangents[i], in.vTangents[i], in.normals[i], Point3(0, 0, 0));
    Matrix3 orthogonal = raw;
    orthogonal.Orthogonalize();
    StoreFrame(uTable, i, orthogonal);
    StoreFrame(vTable, i, raw);
  }
}
