/*
 * Pairs each vertex's normal with its single index-gradient tangent and stores one frame for both
 * tables.
 */
#include "frames/index_gradient.h"

#include <vector>

#include "frames/frame_math.h"
#include "frames/gradient_tangents.h"
#include "host/parallel.h"

void IndexGradient(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  thread_local std::vector<Point3> normalsScratch;
  thread_local std::vector<Point3> tangentsScratch;
  // The lambda may run on other threads, where a thread_local name means that thread's own vector;
  // the captured references keep to the calling thread's.
  std::vector<Point3>& normals = normalsScratch;
  std::vector<Point3>& tangents = tangentsScratch;
  BeginOverwrittenFrames(mesh, vertexCount, doWeightedNorms, uTable, vTable, normals);
  IndexGradientTangents(mesh, vertexCount, tangents);
  ParallelForEach(0, uTable.Count(), [&](int i) {
    const auto k = static_cast<size_t>(i);
    StoreFrame(uTable, i, BuildTangentFrame(normals[k], tangents[k]));
    vTable[i] = uTable[i];
  });
}
