#include "frames/surface_algorithm.h"

void FillIdentity(Tab<Matrix3>& table, int n) {
  table.SetCount(n);
  table.Fill(Matrix3());
}

void BuildSurfaceTransforms(const Mesh&, int vertexCount, const SurfaceSettings&, EdgeWeightTables, UpEdgeTables,
                            Tab<Matrix3>& uTable, Tab<Matrix3>& vTable) {
  FillIdentity(uTable, vertexCount);
  FillIdentity(vTable, vertexCount);
}
