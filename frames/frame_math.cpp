/*
 * Turns face measurements into vertex normals, and map coordinates into tangent directions.
 * Normals start from the corner lists of CornersOf, pass through per-face geometry and end as one
 * sum per vertex; both Begin functions prepare the tables first and then take that path. Map
 * gradients are separate: each triangle yields two unit directions, which AccumulateTangent adds
 * up at a vertex.
 */
#include "frames/frame_math.h"

#include <algorithm>
#include <cmath>

#include "frames/surface_algorithm.h"
#include "frames/vertex_corners.h"
#include "host/parallel.h"
#include "model/trace.h"

int UsableVertexCount(const Mesh& mesh, int vertexCount) { return std::max(0, std::min(vertexCount, mesh.getNumVerts())); }

bool FaceInRange(const Face& face, int usableCount) {
  // A negative count would wrap to a huge unsigned limit and let bad indices through, so
  // usableCount must already be clamped at 0, as UsableVertexCount does.
  const auto limit = static_cast<DWORD>(usableCount);
  return face.v[0] < limit && face.v[1] < limit && face.v[2] < limit;
}

float CornerAngle(const Point3 p[3], int corner) {
  // The two corners a and b are measured toward, per corner: 0 -> (2, 1), 1 -> (0, 2), 2 -> (1, 0).
  static constexpr int kEnds[3][2] = {{2, 1}, {0, 2}, {1, 0}};
  const Point3 a = Normalize(p[kEnds[corner][0]] - p[corner]);
  const Point3 b = Normalize(p[kEnds[corner][1]] - p[corner]);
  return AngleBetweenUnits(a, b);
}

void VertexNormals(const Mesh& mesh, int vertexCount, bool weighted, std::vector<Point3>& normals) {
  const VertexCorners& corners = CornersOf(mesh, vertexCount, UsableVertexCount(mesh, vertexCount));
  // Scratch kept per thread between calls and resized without clearing: entries of faces not
  // marked in faceUsed can be left over from another mesh. Angles are written only when weighted,
  // so both calls below need the same flag.
  thread_local std::vector<FaceGeometry> faces;
  ComputeFaceGeometry(mesh, corners.faceUsed, weighted, faces);
  VertexNormals(corners, faces, weighted, normals);
}

void BeginFrames(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable,
                 std::vector<Point3>& normals) {
  FillIdentity(uTable, vertexCount);
  FillIdentity(vTable, vertexCount);
  VertexNormals(mesh, vertexCount, doWeightedNorms != 0, normals);
}

void SizeTable(Tab<Matrix3>& table, int n) {
  if (table.Count() != std::max(0, n)) table.SetCount(n);
}

void BeginOverwrittenFrames(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable,
                            std::vector<Point3>& normals) {
  SizeTable(uTable, vertexCount);
  SizeTable(vTable, vertexCount);
  VertexNormals(mesh, vertexCount, doWeightedNorms != 0, normals);
}

namespace {

// One half of the map gradients: the unit direction along which `key` stays constant and
// `value` grows. Corners are ordered by key with strict comparisons only, so ties resolve
// the same way on every run.
Point3 ConstantKeyDirection(const Point3* p[3], const float key[3], const float value[3]) {
  int lo, mid, hi;
  if (key[2] > key[1]) {
    if (key[1] > key[0]) {
      lo = 0, mid = 1, hi = 2;
    } else if (key[2] > key[0]) {
      lo = 1, mid = 0, hi = 2;
    } else {
      lo = 1, mid = 2, hi = 0;
    }
  } else {
    if (key[2] > key[0]) {
      lo = 0, mid = 2, hi = 1;
    } else if (key[1] > key[0]) {
      lo = 2, mid = 0, hi = 1;
    } else {
      lo = 2, mid = 1, hi = 0;
    }
  }
  const float spread = key[hi] - key[lo];
  if (1.0e-7f > static_cast<float>(std::fabs(static_cast<double>(spread)))) return {0, 0, 0};
  // q is the point on the lo-hi side whose key equals key[mid]. With key {0, 1, 0.25}, lo is 0,
  // mid is 2 and hi is 1; t is 0.25, so q lies a quarter of the way from p0 to p1.
  const float t = (key[mid] - key[lo]) / spread;
  const float s = static_cast<float>(1.0 - static_cast<double>(t));
  const Point3& a = *p[lo];
  const Point3& b = *p[hi];
  const Point3 q{s * a.x + b.x * t, s * a.y + b.y * t, s * a.z + b.z * t};
  const float hiTimesT = value[hi] * t;
  const double valueAtQ = static_cast<double>(value[lo]) * (1.0 - static_cast<double>(t)) + static_cast<double>(hiTimesT);
  // The key is constant along the line from q to the middle corner. Comparing the values at its
  // two ends picks the sense in which value grows; a tie runs from q to the corner.
  const Point3 dir = valueAtQ > static_cast<double>(value[mid]) ? q - *p[mid] : *p[mid] - q;
  return Normalize(dir);
}

}  // namespace

void TriangleMapGradients(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& t0, const Point3& t1,
                          const Point3& t2, Point3& uDir, Point3& vDir) {
  const Point3* p[3] = {&p0, &p1, &p2};
  const float u[3] = {t0.x, t1.x, t2.x};
  const float v[3] = {t0.y, t1.y, t2.y};
  vDir = ConstantKeyDirection(p, u, v);
  uDir = ConstantKeyDirection(p, v, u);
}

void AccumulateTangent(Point3& accumulator, const Point3& contribution) {
  // The scaling keeps opposite unit directions from cancelling: (1, 0, 0) then (-1, 0, 0) leaves
  // about (-0.01, 0, 0), which still normalises. After a zero contribution the length is still 0,
  // so the next one is scaled.
  if (Length(accumulator) == 0.0f) accumulator += contribution * 0.99f;
  else accumulator += contribution;
}

Point3 UpAxis(int upVector) {
  if (upVector == 1) return {0, 1, 0};
  if (upVector == 2) return {1, 0, 0};
  return {0, 0, 1};
}

bool MapCoordinatesSufficient(const Mesh& mesh) {
  if (mesh.getNumMapVerts(1) >= mesh.getNumVerts()) return true;
  Tracer::Always(L"num Tverts not enough...\n");
  return false;
}
