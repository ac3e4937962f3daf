#include "frames/index_gradient.h"

#include <vector>

#include "frames/frame_math.h"
#include "frames/gradient_tangents.h"

void IndexGradient(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable,
                   Tab<Matrix3>& vTable) {
  std::vector<Point3> normals;
  BeginFrames(mesh, vertexCount, doWeightedNorms, uTable, vTable, normals);
  std::vector<Point3> tangents;
  IndexGradientTangents(mesh, vertexCount, tangents);
  for (int i = 0; i < uTable.Count(); ++i) {
    StoreFrame(uTable, i, BuildTangentFrame(normals[i], tangents[i]));
    vTable[i] = uTable[i];
  }
}
