#pragma once
// Steps shared by the surface algorithms: face edges and normals, corner angles, vertex
// normals, per-triangle map gradients, tangent accumulation, frame construction and
// storage, and the up axis. Precision and order are part of the contract: frames built at
// caching time and at evaluation time on the same mesh must agree bit for bit, so every
// algorithm performs these steps through the functions below.
#include <cmath>
#include <cstdint>
#include <vector>

#include "frames/arc_cosine.h"
#include "host/dpoint3.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/point3.h"
#include "host/tab.h"

struct VertexCorners;

// The vertices the algorithms may read and write: below both the vertex count the caller
// sizes the tables to and the mesh's own vertex count.
int UsableVertexCount(const Mesh& mesh, int vertexCount);
// A face takes part only when all three corners are usable vertices; other faces are
// skipped whole, so no position or accumulator outside the tables is touched.
bool FaceInRange(const Face& face, int usableCount);
// The three corner positions of a face that passed FaceInRange.
inline void FaceCorners(const Mesh& mesh, const Face& face, Point3 p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = mesh.verts[static_cast<int>(face.v[k])];
}

// Normalised edges e1 = P1 - P0, e2 = P2 - P1 and the face normal normalise(ê1 x ê2).
struct FaceFrame {
  Point3 e1;
  Point3 e2;
  Point3 normal;
};
// Single precision throughout.
inline FaceFrame FaceEdgesAndNormal(const Point3 p[3]) {
  FaceFrame f;
  f.e1 = Normalize(p[1] - p[0]);
  f.e2 = Normalize(p[2] - p[1]);
  f.normal = Normalize(f.e1 ^ f.e2);
  return f;
}

// The same with the edges subtracted in single precision, then widened; normalisation and
// cross product in double.
struct DFaceFrame {
  DPoint3 e1;
  DPoint3 e2;
  DPoint3 normal;
};
inline DFaceFrame DFaceEdgesAndNormal(const Point3 p[3]) {
  DFaceFrame f;
  f.e1 = Normalize(DPoint3(p[1] - p[0]));
  f.e2 = Normalize(DPoint3(p[2] - p[1]));
  f.normal = Normalize(f.e1 ^ f.e2);
  return f;
}

// Angle in radians at corner 0, 1 or 2, single precision, with the cosine clamped to
// [-1, 1] before the arc cosine (ArcCosine). A zero-length side gives the angle of a zero cosine.
float CornerAngle(const Point3 p[3], int corner);
// The angle between two unit vectors, the cosine clamped to [-1, 1].
inline float AngleBetweenUnits(const Point3& a, const Point3& b) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z;
  if (d > 1.0f) d = 1.0f;
  if (d < -1.0f) d = -1.0f;
  return ArcCosine(d);
}
// All three corner angles of a face, each bit for bit CornerAngle's: the three unit sides
// are normalised once (a side and its reverse normalise to exact negatives, and the angle
// of two exact negatives equals the angle of the vectors themselves).
inline void CornerAngles(const Point3 p[3], float angle[3]) {
  const Point3 s01 = Normalize(p[1] - p[0]);
  const Point3 s12 = Normalize(p[2] - p[1]);
  const Point3 s20 = Normalize(p[0] - p[2]);
  angle[0] = AngleBetweenUnits(-s20, s01);
  angle[1] = AngleBetweenUnits(-s01, s12);
  angle[2] = AngleBetweenUnits(-s12, s20);
}

// What the single-precision algorithms read of one face.
struct FaceGeometry {
  FaceFrame frame;
  float angle[3];  // set only when corner angles were asked for
};
// Per face of the mesh, computed in parallel; entries of faces that take part only.
// Defined with the other passes in frame_passes.cpp.
void ComputeFaceGeometry(const Mesh& mesh, const std::vector<uint8_t>& faceUsed, bool angles, std::vector<FaceGeometry>& out);

// Unit vertex normals: faces in index order, corners 0, 1, 2, each adding the face normal,
// times its corner angle when weighted. normals is resized to vertexCount (a single
// allocation); a vertex that no usable face reaches stays (0, 0, 0). Faces are measured in
// parallel, then each vertex sums its corners in face order.
void VertexNormals(const Mesh& mesh, int vertexCount, bool weighted, std::vector<Point3>& normals);
// The same from face geometry already computed (with angles when weighted).
void VertexNormals(const VertexCorners& corners, const std::vector<FaceGeometry>& faces, bool weighted,
                   std::vector<Point3>& normals);

// The opening every algorithm but WeightedEdgeBlend shares: both tables sized to
// vertexCount and set to identity, then the single-precision vertex normals.
void BeginFrames(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable,
                 std::vector<Point3>& normals);
// For algorithms that then write every entry: the tables only sized (entries a previous
// run left keep their bytes until overwritten), then the vertex normals.
void BeginOverwrittenFrames(const Mesh& mesh, int vertexCount, int doWeightedNorms, Tab<Matrix3>& uTable, Tab<Matrix3>& vTable,
                            std::vector<Point3>& normals);
// Sizes a table to n entries; entries already there are left as they are.
void SizeTable(Tab<Matrix3>& table, int n);

// Unit directions on a triangle along which V stays constant and U grows (uDir), and along
// which U stays constant and V grows (vDir); (0, 0, 0) when the triangle has no usable
// spread in the other coordinate. Only x (U) and y (V) of the map coordinates are read.
void TriangleMapGradients(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& t0, const Point3& t1,
                          const Point3& t2, Point3& uDir, Point3& vDir);

// Adds one face's gradient to a vertex tangent accumulator. The first non-zero contribution
// (the accumulator still of length exactly 0) is scaled by 0.99.
void AccumulateTangent(Point3& accumulator, const Point3& contribution);

// Orthonormal frame with rows (axis0, axis1, n, 0) from a unit normal n and a tangent t,
// row0 x row1 = -n. The flags word is cleared. n = 0 or t parallel to n gives zero axes, a
// singular frame that stores as identity.
inline Matrix3 BuildTangentFrame(const Point3& n, const Point3& t) {
  const Point3 a = Normalize(n ^ t);
  const Point3 b = Normalize(n ^ a);
  const Point3 row0 = Normalize(n ^ b);
  Matrix3 frame;
  frame.ClearFlags();
  frame.SetRow(0, row0);
  frame.SetRow(1, b);
  frame.SetRow(2, n);
  frame.SetRow(3, Point3(0, 0, 0));
  return frame;
}

// Writes the host inverse of the frame into entry v.
inline void StoreFrame(Tab<Matrix3>& table, int v, const Matrix3& frame) { table[v] = Inverse(frame); }

// Up axis of EdgeClosestToUp: 1 -> +Y, 2 -> +X, anything else +Z.
Point3 UpAxis(int upVector);

// The map-gradient algorithms need at least as many texture vertices (map channel 1,
// whichever channel they read) as the mesh has vertices. Otherwise writes "num Tverts not
// enough...\n" to the script listener, whatever DebugOn says, and returns false.
bool MapCoordinatesSufficient(const Mesh& mesh);
