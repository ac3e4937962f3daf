#include "frames/map_gradient.h"

#include "frames/frame_math.h"
#include "frames/gradient_tangents.h"

void MapGradient(const Mesh& mesh, int vertexCount, int mapChannel, int doWeightedNorms, Tab<Matrix3>& uTable,
                 Tab<Matrix3>& vTable) {
  MapFrameInputs in;
  if (!GatherMapFrameInputs(mesh, vertexCount, mapChannel, doWeightedNorms, uTable, vTable, in)) return;
  for (int i = 0; i < uTable.Count(); ++i) {
    StoreFrame(uTable, i, BuildTangentFrame(in.normals[i], in.uTangents[i]));
    StoreFrame(vTable, i, BuildTangentFrame(in.normals[i], in.vTangents[i]));
  }
}
