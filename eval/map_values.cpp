/*
 * Reduces one map channel of a mesh to one float per vertex. BuildMapValues refuses a channel it
 * can't pair with the mesh's faces, MapPoints gathers a point for each vertex, and
 * ValuesFromPoints turns the points into numbers. The triangle and polygon versions differ in how
 * they walk corners and share that last step. A refused channel comes back with valid false, and
 * ApplySingleTarget then leaves the map out of the weight.
 */
#include "eval/map_values.h"

#include <algorithm>
#include <cmath>

// The factors of case 3 add up to 1, so (1, 1, 1) gives 1. An unlisted channel also gives 1, which
// changes nothing when multiplied into a weight.
float MapPointValue(const Point3& p, int whichChannel) {
  switch (whichChannel) {
    case 0: return p.x;
    case 1: return p.y;
    case 2: return p.z;
    case 3: return 0.299f * p.x + 0.587f * p.y + 0.114f * p.z;
    default: return 1.0f;
  }
}

namespace {

Tab<Point3> MapPoints(const Mesh& mesh, int mp, int N) {
  Tab<Point3> points;
  points.SetCount(N);
  const int numMapVerts = mesh.getNumMapVerts(mp);
  const UVVert* tv = mesh.mapVerts(mp);
  // Equal counts are taken to mean that map vertex k belongs to mesh vertex k, so no face is read.
  if (numMapVerts == N) {
    for (int k = 0; k < N; ++k) points[k] = tv[k];
    return points;
  }
  Tab<int> counts;
  counts.SetCount(N);
  const TVFace* tf = mesh.mapFaces(mp);
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    for (int c = 0; c < 3; ++c) {
      const DWORD v = mesh.faces[f].v[c], t = tf[f].t[c];
      // A corner with an index out of range stays out of both sum and count, so the mean covers
      // only the corners read: x values 0.2 and 0.4 give 0.3.
      if (v >= static_cast<DWORD>(N) || t >= static_cast<DWORD>(numMapVerts)) continue;
      points[static_cast<int>(v)] += tv[t];
      ++counts[static_cast<int>(v)];
    }
  }
  for (int k = 0; k < N; ++k)
    if (counts[k] > 0) points[k] = points[k] / static_cast<float>(counts[k]);
  return points;
}

Tab<Point3> MapPoints(const MNMap& m, const MNMesh& mesh, int N) {
  Tab<Point3> points;
  points.SetCount(N);
  if (m.VNum() == N) {
    for (int k = 0; k < N; ++k) points[k] = m.v[k];
    return points;
  }
  Tab<int> counts;
  counts.SetCount(N);
  for (int f = 0; f < mesh.FNum(); ++f) {
    const MNFace& face = mesh.f[f];
    const MNMapFace* mf = m.F(f);
    if (!mf) continue;
    // A polygon and its map face may differ in degree; only the corners both have are paired.
    const int deg = std::min(face.Deg(), mf->Deg());
    for (int c = 0; c < deg; ++c) {
      const int v = face.vtx[c], t = mf->tv[c];
      if (v < 0 || v >= N || t < 0 || t >= m.VNum()) continue;
      points[v] += m.v[t];
      ++counts[v];
    }
  }
  for (int k = 0; k < N; ++k)
    if (counts[k] > 0) points[k] = points[k] / static_cast<float>(counts[k]);
  return points;
}

ChannelMap ValuesFromPoints(const Tab<Point3>& points, int N, const ChannelSettings& s) {
  ChannelMap map;
  map.valid = true;
  map.values.SetCount(N);
  for (int k = 0; k < N; ++k) {
    Point3 p = points[k];
    if (s.useMap != 1) p = {1.0f - p.x, 1.0f - p.y, 1.0f - p.z};
    float v = MapPointValue(p, s.whichChannel);
    // This must come before the clamp: NaN fails both comparisons there and would pass through.
    if (!std::isfinite(v)) v = 0.0f;
    if (s.clampMap == 1) v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    map.values[k] = v;
  }
  return map;
}

}  // namespace

ChannelMap BuildMapValues(const Mesh& mesh, int N, const ChannelSettings& s) {
  const int mp = s.whichMap;
  // MapPoints looks up map faces by mesh face number, so the two face counts must agree.
  if (s.useMap == 0 || !mesh.mapSupport(mp) || mesh.getNumMapFaces(mp) != mesh.getNumFaces()) return {};
  return ValuesFromPoints(MapPoints(mesh, mp, N), N, s);
}

ChannelMap BuildMapValues(const MNMesh& mesh, int N, const ChannelSettings& s) {
  const int mp = s.whichMap;
  const MNMap* m = mesh.M(mp);
  if (s.useMap == 0 || !m || !m->Active() || m->FNum() != mesh.FNum()) return {};
  return ValuesFromPoints(MapPoints(*m, mesh, N), N, s);
}
