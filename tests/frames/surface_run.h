#pragma once
// A surface-algorithm run with its own caches, for the frame tests.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frames/surface_algorithm.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/tab.h"
#include "support/mesh_fixtures.h"

namespace frames_test {

struct SurfaceRun {
  Tab<double> a1, a2, b2, b1;
  Tab<int32_t> upVertex, upNeighbour;
  Tab<Matrix3> u, v;

  void Run(const Mesh& mesh, const SurfaceSettings& settings) { Run(mesh, mesh.getNumVerts(), settings); }
  void Run(const Mesh& mesh, int vertexCount, const SurfaceSettings& settings) {
    BuildSurfaceTransforms(mesh, vertexCount, settings, {a1, a2, b2, b1}, {upVertex, upNeighbour}, u, v);
  }
};

inline SurfaceSettings Algorithm(int algorithm) {
  SurfaceSettings s;
  s.algorithm = algorithm;
  return s;
}

template <typename T>
bool SameBytes(const Tab<T>& a, const Tab<T>& b) {
  return a.Count() == b.Count() &&
         (a.Count() == 0 || std::memcmp(a.data(), b.data(), sizeof(T) * static_cast<size_t>(a.Count())) == 0);
}

inline bool AllFinite(const Tab<Matrix3>& table) {
  for (const Matrix3& m : table)
    for (int r = 0; r < 4; ++r)
      if (!IsFinite(m.GetRow(r))) return false;
  return true;
}

// A grid in the xy plane raised into smooth bumps, so no two vertex normals agree.
inline Mesh BumpedGrid(int nx, int ny) {
  Mesh m = fixtures::Grid(nx, ny);
  for (Point3& p : m.verts) p.z = 0.3f * std::sin(p.x) + 0.2f * std::cos(1.3f * p.y);
  return m;
}

}  // namespace frames_test
