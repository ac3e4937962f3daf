// The bodies of the frame passes, included by frame_passes.cpp once per instruction set,
// each time inside its own namespace. No include guard: it is meant to be included twice.
// Only plain loops over raw arrays live here; containers are sized by the callers, so no
// template shared by both builds is instantiated with the wider instruction set.

// Face geometry of faces [lo, hi) that take part.
void FaceGeometryRange(const Mesh& mesh, const uint8_t* faceUsed, bool angles, FaceGeometry* out, int lo, int hi) {
  Point3 p[3];
  for (int f = lo; f < hi; ++f) {
    if (!faceUsed[f]) continue;
    FaceCorners(mesh, mesh.faces[f], p);
    FaceGeometry& g = out[f];
    g.frame = FaceEdgesAndNormal(p);
    if (angles) CornerAngles(p, g.angle);
  }
}

// Unit normals of vertices [lo, hi), each summing its corners in face order.
void VertexNormalRange(const VertexCorners& corners, const FaceGeometry* faces, bool weighted, Point3* normals, int lo, int hi) {
  const int* start = corners.start.data();
  const int* list = corners.corners.data();
  for (int v = lo; v < hi; ++v) {
    Point3 n(0, 0, 0);
    for (int c = start[v]; c < start[v + 1]; ++c) {
      const int L = list[c];
      const FaceGeometry& g = faces[L / 3];
      if (weighted) n += g.frame.normal * g.angle[L % 3];
      else n += g.frame.normal;
    }
    normals[v] = Normalize(n);
  }
}

// The passes work on blocks of this many faces or entries laid out one array per
// coordinate, so that each loop over a block runs lane by lane (its tests combined with &
// and |, not && and ||, so the loops have no branches). Each step is the scalar step's
// arithmetic, operation for operation, with its tests turned into selects.
constexpr int kLaneBlock = 64;

// The last steps of a block of entries: normalising the blended sums, squaring the frame
// (Normalize, BuildTangentFrame) and inverting it (Inverse).
struct FinishBlock {
  double n[3][kLaneBlock];  // the sums: normal, tangentA, tangentB
  double a[3][kLaneBlock];
  double b[3][kLaneBlock];
  float row[3][3][kLaneBlock];      // the frame's rows, before inversion
  float inverse[4][3][kLaneBlock];  // the inverse's rows
  bool singular[kLaneBlock];        // the inverse is the identity
};

constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr float kMaxFloat = 3.40282347e38f;

// Normalize of one double lane: zero for a zero or non-finite length.
inline void UnitLane(double& x, double& y, double& z) {
  const double len = std::sqrt(x * x + y * y + z * z);
  const bool ok = (len > 0.0) & (std::fabs(len) <= kMaxDouble);
  const double qx = x / len, qy = y / len, qz = z / len;
  x = ok ? qx : 0.0;
  y = ok ? qy : 0.0;
  z = ok ? qz : 0.0;
}

// Normalize of one float lane: zero for a zero, underflowing or non-finite length, and for
// a quotient that is not finite.
inline void UnitLane(float& x, float& y, float& z) {
  const float len = std::sqrt(x * x + y * y + z * z);
  const bool ok = (len > 0.0f) & (std::fabs(len) <= kMaxFloat);
  const float qx = x / len, qy = y / len, qz = z / len;
  const bool finiteX = std::fabs(qx) <= kMaxFloat, finiteY = std::fabs(qy) <= kMaxFloat, finiteZ = std::fabs(qz) <= kMaxFloat;
  const bool keep = ok & finiteX & finiteY & finiteZ;
  x = keep ? qx : 0.0f;
  y = keep ? qy : 0.0f;
  z = keep ? qz : 0.0f;
}

// The cross product a x b of one lane.
template <typename T>
inline void CrossLane(T ax, T ay, T az, T bx, T by, T bz, T& x, T& y, T& z) {
  x = ay * bz - az * by;
  y = az * bx - ax * bz;
  z = ax * by - ay * bx;
}

// Normalize of a double vector, narrowed like ToPoint3.
inline void NarrowUnit(const double (&in)[3][kLaneBlock], float (&out)[3][kLaneBlock], int count) {
  for (int i = 0; i < count; ++i) {
    double x = in[0][i], y = in[1][i], z = in[2][i];
    UnitLane(x, y, z);
    out[0][i] = static_cast<float>(x);
    out[1][i] = static_cast<float>(y);
    out[2][i] = static_cast<float>(z);
  }
}

// Normalize(n x t), lane by lane.
template <typename T>
inline void UnitCross(const T (&n)[3][kLaneBlock], const T (&t)[3][kLaneBlock], T (&out)[3][kLaneBlock], int count) {
  for (int i = 0; i < count; ++i) {
    T x, y, z;
    CrossLane(n[0][i], n[1][i], n[2][i], t[0][i], t[1][i], t[2][i], x, y, z);
    UnitLane(x, y, z);
    out[0][i] = x;
    out[1][i] = y;
    out[2][i] = z;
  }
}

// Normalize in place, lane by lane.
inline void UnitInPlace(double (&v)[3][kLaneBlock], int count) {
  for (int i = 0; i < count; ++i) {
    double x = v[0][i], y = v[1][i], z = v[2][i];
    UnitLane(x, y, z);
    v[0][i] = x;
    v[1][i] = y;
    v[2][i] = z;
  }
}

// What the blend measures of a block of faces, one array per coordinate: the corners
// gathered, then the measures lane by lane, DFaceEdgesAndNormal and CornerAngles operation
// for operation.
struct FaceBlock {
  float p[3][3][kLaneBlock];  // corner, coordinate, face
  double normal[3][kLaneBlock];
  double unit1[3][kLaneBlock];
  double unit2[3][kLaneBlock];
  float angle[3][kLaneBlock];
};

inline void MeasureFaceBlock(FaceBlock& k, bool weighted, int count) {
  // The edges subtracted in single precision and widened, in a loop of their own: a loop
  // that mixes the float corners with the double measures does not vectorise.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < count; ++i) {
      k.unit1[c][i] = static_cast<double>(k.p[1][c][i] - k.p[0][c][i]);
      k.unit2[c][i] = static_cast<double>(k.p[2][c][i] - k.p[1][c][i]);
    }
  UnitInPlace(k.unit1, count);  // ê1
  UnitInPlace(k.unit2, count);  // ê2
  UnitCross(k.unit1, k.unit2, k.normal, count);
  if (!weighted) return;
  for (int i = 0; i < count; ++i) {
    float s01x = k.p[1][0][i] - k.p[0][0][i], s01y = k.p[1][1][i] - k.p[0][1][i], s01z = k.p[1][2][i] - k.p[0][2][i];
    float s12x = k.p[2][0][i] - k.p[1][0][i], s12y = k.p[2][1][i] - k.p[1][1][i], s12z = k.p[2][2][i] - k.p[1][2][i];
    float s20x = k.p[0][0][i] - k.p[2][0][i], s20y = k.p[0][1][i] - k.p[2][1][i], s20z = k.p[0][2][i] - k.p[2][2][i];
    UnitLane(s01x, s01y, s01z);
    UnitLane(s12x, s12y, s12z);
    UnitLane(s20x, s20y, s20z);
    k.angle[0][i] = AngleBetweenUnits(Point3(-s20x, -s20y, -s20z), Point3(s01x, s01y, s01z));
    k.angle[1][i] = AngleBetweenUnits(Point3(-s01x, -s01y, -s01z), Point3(s12x, s12y, s12z));
    k.angle[2][i] = AngleBetweenUnits(Point3(-s12x, -s12y, -s12z), Point3(s20x, s20y, s20z));
  }
}

// Blend faces [lo, hi) that take part, block by block, face f into faces[f & mask].
void BlendFaceRange(const FaceSource& source, BlendFace* faces, int mask, int lo, int hi) {
  const Mesh& mesh = source.mesh;
  const uint8_t* faceUsed = source.faceUsed;
  const int32_t* faceIndex = source.faceIndex;
  const bool weighted = source.weighted;
  FaceBlock k;
  for (int first = lo; first < hi; first += kLaneBlock) {
    const int count = std::min(kLaneBlock, hi - first);
    for (int i = 0; i < count; ++i) {
      const int f = first + i;
      Point3 p[3] = {};
      if (faceUsed[f]) FaceCorners(mesh, mesh.faces[faceIndex != nullptr ? faceIndex[f] : f], p);
      for (int corner = 0; corner < 3; ++corner)
        for (int c = 0; c < 3; ++c) k.p[corner][c][i] = p[corner][c];
    }
    MeasureFaceBlock(k, weighted, count);
    for (int i = 0; i < count; ++i) {
      const int f = first + i;
      if (!faceUsed[f]) continue;
      BlendFace& b = faces[f & mask];
      b.normal = DPoint3(k.normal[0][i], k.normal[1][i], k.normal[2][i]);
      b.unit1 = DPoint3(k.unit1[0][i], k.unit1[1][i], k.unit1[2][i]);
      b.unit2 = DPoint3(k.unit2[0][i], k.unit2[1][i], k.unit2[2][i]);
      if (weighted)
        for (int c = 0; c < 3; ++c) b.angle[c] = k.angle[c][i];
    }
  }
}

// Inverse of the frames with a zero translation row.
inline void InvertFrames(FinishBlock& k, int count) {
  for (int i = 0; i < count; ++i) {
    const double m00 = k.row[0][0][i], m01 = k.row[0][1][i], m02 = k.row[0][2][i];
    const double m10 = k.row[1][0][i], m11 = k.row[1][1][i], m12 = k.row[1][2][i];
    const double m20 = k.row[2][0][i], m21 = k.row[2][1][i], m22 = k.row[2][2][i];
    const double c00 = m11 * m22 - m12 * m21;
    const double c01 = m02 * m21 - m01 * m22;
    const double c02 = m01 * m12 - m02 * m11;
    const double det = m00 * c00 + m10 * c01 + m20 * c02;
    const double inv = 1.0 / det;
    const double r[3][3] = {{c00 * inv, c01 * inv, c02 * inv},
                            {(m12 * m20 - m10 * m22) * inv, (m00 * m22 - m02 * m20) * inv, (m02 * m10 - m00 * m12) * inv},
                            {(m10 * m21 - m11 * m20) * inv, (m01 * m20 - m00 * m21) * inv, (m00 * m11 - m01 * m10) * inv}};
    bool finite = true;
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        const float f = static_cast<float>(r[row][col]);
        k.inverse[row][col][i] = f;
        finite = finite & (std::fabs(f) <= kMaxFloat);
      }
    const double t = 0.0;  // the translation row of every frame
    for (int col = 0; col < 3; ++col) {
      const float f = static_cast<float>(-(t * r[0][col] + t * r[1][col] + t * r[2][col]));
      k.inverse[3][col][i] = f;
      finite = finite & (std::fabs(f) <= kMaxFloat);
    }
    k.singular[i] = (det == 0.0) | !(std::fabs(det) <= kMaxDouble) | !finite;
  }
}

// Entries [first, first + count) of both tables from the block's sums.
void FinishFrames(FinishBlock& k, int count, bool square, Matrix3* u, Matrix3* v, int first) {
  float n[3][kLaneBlock], b[3][kLaneBlock];
  NarrowUnit(k.b, b, count);
  NarrowUnit(k.n, n, count);
  if (square) {  // BuildTangentFrame(n, b): rows (n x (n x (n x b)), n x (n x b), n), each normalised; a is not read
    float across[3][kLaneBlock];
    UnitCross(n, b, across, count);
    UnitCross(n, across, k.row[1], count);
    UnitCross(n, k.row[1], k.row[0], count);
  } else {
    NarrowUnit(k.a, k.row[0], count);
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < count; ++i) k.row[1][c][i] = b[c][i];
  }
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < count; ++i) k.row[2][c][i] = n[c][i];
  InvertFrames(k, count);
  for (int i = 0; i < count; ++i) {
    Matrix3& out = u[first + i];
    if (k.singular[i]) {
      out = Matrix3();
    } else {
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) out.m[row][col] = k.inverse[row][col][i];
      out.flags = 0;  // the flags of the frame, cleared by its construction
    }
    if (v != u) v[first + i] = out;  // one table may stand for both
  }
}

// The sums of one entry over its corners from position `from` of its list on, in face
// order, added to what they hold. They are summed in locals and stored once: the weight
// slots the blend writes are doubles too, so sums kept behind the references would be
// stored and loaded again at every corner.
void BlendSums(const BlendWithFaces& blend, int e, int from, DPoint3& normalSum, DPoint3& tangentASum, DPoint3& tangentBSum) {
  const int* list = blend.vc.corners.data();
  const BlendFace* faces = blend.faces;
  const int faceMask = blend.faceMask;
  const bool weighted = blend.weighted, refill = blend.refill;
  DPoint3 normal = normalSum, tangentA = tangentASum, tangentB = tangentBSum;
  for (int c = blend.vc.Begin(e) + from, end = blend.vc.End(e); c < end; ++c) {
    const int L = list[c];
    const BlendFace& b = faces[(L / 3) & faceMask];
    if (weighted) normal += b.normal * static_cast<double>(b.angle[L % 3]);
    else normal += b.normal;
    BlendTangent(tangentA, b.unit1, b.unit2, blend.a1[L], blend.a2[L], refill);
    BlendTangent(tangentB, b.unit2, b.unit1, blend.b2[L], blend.b1[L], refill);
  }
  normalSum = normal;
  tangentASum = tangentA;
  tangentBSum = tangentB;
}

// Entries [lo, hi) of the edge blend, for the host's Orthogonalize: one entry at a time.
void BlendHostSquaredRange(const BlendWithFaces& blend, Matrix3* u, Matrix3* v, int lo, int hi) {
  for (int e = lo; e < hi; ++e) {
    DPoint3 normal, tangentA, tangentB;
    BlendSums(blend, e, 0, normal, tangentA, tangentB);
    Matrix3 frame(Normalize(tangentA).ToPoint3(), Normalize(tangentB).ToPoint3(), Normalize(normal).ToPoint3(), Point3(0, 0, 0));
    if (blend.square) frame.Orthogonalize();
    u[e] = Inverse(frame);
    if (v != u) v[e] = u[e];
  }
}

// Refilling, the blend runs a block of entries lane by lane over the first this many
// corners of each; an entry with more (the hub of a fan) goes on one corner at a time from
// there, so that one such entry does not make its whole block step through its corners.
constexpr int kLaneCorners = 12;

// Corner `position` of every entry of a block, gathered one array per coordinate. A lane
// whose entry has fewer corners is inactive: its values are zero and nothing it computes is
// kept.
struct CornerBlock {
  double active[kLaneBlock];  // 1 or 0: doubles, so that the lanes' selects vectorise
  int corner[kLaneBlock];
  double normal[3][kLaneBlock];
  double unit1[3][kLaneBlock];
  double unit2[3][kLaneBlock];
  double angle[kLaneBlock];
  double slot[4][kLaneBlock];  // the weights a1, a2, b2, b1 the corner stores
};

void GatherCorners(const BlendWithFaces& blend, int first, int count, int position, CornerBlock& __restrict k) {
  // The arrays held in locals: the block's stores could otherwise alias them, and every
  // lane would load them again.
  const int* __restrict start = blend.vc.start.data() + first;
  const int* __restrict corners = blend.vc.corners.data();
  const BlendFace* __restrict faces = blend.faces;
  const int faceMask = blend.faceMask;
  const bool weighted = blend.weighted;
  for (int i = 0; i < count; ++i) {
    const int c = start[i] + position;
    const bool active = c < start[i + 1];
    k.active[i] = active ? 1.0 : 0.0;
    if (!active) {
      for (int x = 0; x < 3; ++x) k.normal[x][i] = k.unit1[x][i] = k.unit2[x][i] = 0.0;
      k.angle[i] = 0.0;
      continue;
    }
    const int L = corners[c];
    const BlendFace& face = faces[(L / 3) & faceMask];
    k.corner[i] = L;
    for (int x = 0; x < 3; ++x) k.normal[x][i] = face.normal[x], k.unit1[x][i] = face.unit1[x], k.unit2[x][i] = face.unit2[x];
    k.angle[i] = weighted ? static_cast<double>(face.angle[L % 3]) : 0.0;
  }
}

// BlendEdge of one lane, refilling: the weight is the projection of the edge on the
// tangent's direction; a zero weight adds nothing.
inline double BlendEdgeLane(double& tx, double& ty, double& tz, double ex, double ey, double ez) {
  double dx = tx, dy = ty, dz = tz;
  UnitLane(dx, dy, dz);
  const double w = dx * ex + dy * ey + dz * ez;
  const bool add = w != 0.0;
  const double sx = tx + ex * w, sy = ty + ey * w, sz = tz + ez * w;
  tx = add ? sx : tx;
  ty = add ? sy : ty;
  tz = add ? sz : tz;
  return w;
}

// BlendTangent of one lane, refilling, from the corner's edges e (first) and f (second): a
// tangent of length 0 starts along the first edge with weight 1.
inline void BlendTangentLane(double& tx, double& ty, double& tz, double ex, double ey, double ez, double fx, double fy, double fz,
                             double& firstSlot, double& secondSlot) {
  const bool fresh = (tx * tx + ty * ty + tz * tz) == 0.0;
  double bx = tx, by = ty, bz = tz;
  const double w = BlendEdgeLane(bx, by, bz, ex, ey, ez);
  tx = fresh ? ex : bx;
  ty = fresh ? ey : by;
  tz = fresh ? ez : bz;
  firstSlot = fresh ? 1.0 : w;
  secondSlot = BlendEdgeLane(tx, ty, tz, fx, fy, fz);
}

// The running sums of a block's entries.
struct LaneSums {
  double n[3][kLaneBlock], a[3][kLaneBlock], b[3][kLaneBlock];
};

// One corner of every lane added to the sums `in`, into `out`, each step BlendSums'
// arithmetic; an inactive lane passes its sums on. The sums go to other arrays than they
// come from: written back in place, a value that may stay unchanged would become a
// conditional store, and the loop would not vectorise.
template <bool kWeighted>
void BlendCornerLanes(const LaneSums& __restrict in, LaneSums& __restrict out, CornerBlock& __restrict k, int count) {
  for (int i = 0; i < count; ++i) {
    const bool active = k.active[i] != 0.0;
    for (int x = 0; x < 3; ++x) {
      const double n = k.normal[x][i];
      const double sum = in.n[x][i] + (kWeighted ? n * k.angle[i] : n);
      out.n[x][i] = active ? sum : in.n[x][i];
    }
    const double e0 = k.unit1[0][i], e1 = k.unit1[1][i], e2 = k.unit1[2][i];
    const double f0 = k.unit2[0][i], f1 = k.unit2[1][i], f2 = k.unit2[2][i];
    double ax = in.a[0][i], ay = in.a[1][i], az = in.a[2][i];
    BlendTangentLane(ax, ay, az, e0, e1, e2, f0, f1, f2, k.slot[0][i], k.slot[1][i]);
    double bx = in.b[0][i], by = in.b[1][i], bz = in.b[2][i];
    BlendTangentLane(bx, by, bz, f0, f1, f2, e0, e1, e2, k.slot[2][i], k.slot[3][i]);
    out.a[0][i] = active ? ax : in.a[0][i];
    out.a[1][i] = active ? ay : in.a[1][i];
    out.a[2][i] = active ? az : in.a[2][i];
    out.b[0][i] = active ? bx : in.b[0][i];
    out.b[1][i] = active ? by : in.b[1][i];
    out.b[2][i] = active ? bz : in.b[2][i];
  }
}

// The weights the active lanes computed, into their corners' slots.
void ScatterSlots(const BlendWithFaces& blend, const CornerBlock& k, int count) {
  for (int i = 0; i < count; ++i) {
    if (k.active[i] == 0.0) continue;
    const int L = k.corner[i];
    blend.a1[L] = k.slot[0][i];
    blend.a2[L] = k.slot[1][i];
    blend.b2[L] = k.slot[2][i];
    blend.b1[L] = k.slot[3][i];
  }
}

// The refilling sums of a block of entries: the first kLaneCorners corners lane by lane,
// then any further corners entry by entry, each entry's corners in face order either way.
void RefillSumsOfBlock(const BlendWithFaces& blend, int first, int count, FinishBlock& sums, CornerBlock& k) {
  LaneSums lanes[2];
  for (int x = 0; x < 3; ++x)
    for (int i = 0; i < count; ++i) lanes[0].n[x][i] = lanes[0].a[x][i] = lanes[0].b[x][i] = 0.0;
  int positions = 0;
  for (int i = 0; i < count; ++i) positions = std::max(positions, blend.vc.End(first + i) - blend.vc.Begin(first + i));
  const int lanePositions = std::min(positions, kLaneCorners);
  for (int position = 0; position < lanePositions; ++position) {
    GatherCorners(blend, first, count, position, k);
    const LaneSums& in = lanes[position & 1];
    LaneSums& out = lanes[(position + 1) & 1];
    if (blend.weighted) BlendCornerLanes<true>(in, out, k, count);
    else BlendCornerLanes<false>(in, out, k, count);
    ScatterSlots(blend, k, count);
  }
  const LaneSums& blended = lanes[lanePositions & 1];
  for (int x = 0; x < 3; ++x)
    for (int i = 0; i < count; ++i)
      sums.n[x][i] = blended.n[x][i], sums.a[x][i] = blended.a[x][i], sums.b[x][i] = blended.b[x][i];
  if (positions <= kLaneCorners) return;
  for (int i = 0; i < count; ++i) {
    DPoint3 normal(sums.n[0][i], sums.n[1][i], sums.n[2][i]);
    DPoint3 tangentA(sums.a[0][i], sums.a[1][i], sums.a[2][i]);
    DPoint3 tangentB(sums.b[0][i], sums.b[1][i], sums.b[2][i]);
    BlendSums(blend, first + i, kLaneCorners, normal, tangentA, tangentB);
    for (int x = 0; x < 3; ++x) sums.n[x][i] = normal[x], sums.a[x][i] = tangentA[x], sums.b[x][i] = tangentB[x];
  }
}

// A vector x, y, z, 0 in one register of four doubles (two of two on the baseline
// processor): each coordinate's sum and product rounds as the scalar one does.
typedef double XYZ0 __attribute__((vector_size(32)));

// Passed by reference only: as a value it would pass differently in the two builds.
inline void LoadXYZ0(const DPoint3& p, XYZ0& v) { v = XYZ0{p.x, p.y, p.z, 0.0}; }

// BlendTangent reusing the weights, on XYZ0 vectors.
inline void ReuseTangent(XYZ0& tangent, const XYZ0& first, const XYZ0& second, double& firstSlot, double secondSlot) {
  const double lengthSquared = tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2];
  if (lengthSquared == 0.0) {
    tangent = first;
    firstSlot = 1.0;
  } else if (firstSlot != 0.0) {
    tangent += first * firstSlot;
  }
  if (secondSlot != 0.0) tangent += second * secondSlot;
}

// The running sums of one entry reusing the weights, each vector in one register.
struct ReusedSums {
  XYZ0 normal = {}, tangentA = {}, tangentB = {};
};

// BlendSums' steps for corner c of an entry's list, reusing the weights.
inline void ReuseCorner(const BlendWithFaces& blend, int c, ReusedSums& sums) {
  const int L = blend.vc.corners.data()[c];
  const BlendFace& b = blend.faces[(L / 3) & blend.faceMask];
  XYZ0 unit1, unit2, faceNormal;
  LoadXYZ0(b.unit1, unit1);
  LoadXYZ0(b.unit2, unit2);
  LoadXYZ0(b.normal, faceNormal);
  if (blend.weighted) sums.normal += faceNormal * static_cast<double>(b.angle[L % 3]);
  else sums.normal += faceNormal;
  ReuseTangent(sums.tangentA, unit1, unit2, blend.a1[L], blend.a2[L]);
  ReuseTangent(sums.tangentB, unit2, unit1, blend.b2[L], blend.b1[L]);
}

inline void StoreSums(const ReusedSums& sums, FinishBlock& block, int i) {
  for (int x = 0; x < 3; ++x) block.n[x][i] = sums.normal[x], block.a[x][i] = sums.tangentA[x], block.b[x][i] = sums.tangentB[x];
}

// The sums of a block of entries, entry by entry, reusing the weights. Each entry's sums are
// one dependent chain through its corners; two neighbouring entries with as many corners
// (most of a mesh's) go through theirs side by side, so that one chain runs while the other
// waits. Each entry still adds its own corners in its own order.
void BlendSumsOfEntries(const BlendWithFaces& blend, int first, int count, FinishBlock& sums) {
  for (int i = 0; i < count;) {
    const int e = first + i;
    const int begin = blend.vc.Begin(e), corners = blend.vc.End(e) - begin;
    if (i + 1 < count && blend.vc.End(e + 1) - blend.vc.Begin(e + 1) == corners) {
      const int next = blend.vc.Begin(e + 1);
      ReusedSums pair[2];
      for (int c = 0; c < corners; ++c) {
        ReuseCorner(blend, begin + c, pair[0]);
        ReuseCorner(blend, next + c, pair[1]);
      }
      StoreSums(pair[0], sums, i);
      StoreSums(pair[1], sums, i + 1);
      i += 2;
      continue;
    }
    ReusedSums one;
    for (int c = begin; c < begin + corners; ++c) ReuseCorner(blend, c, one);
    StoreSums(one, sums, i);
    ++i;
  }
}

// Entries [lo, hi) of the edge blend, block by block. Refilling, the sums run lane by lane:
// each weight is then a projection on a normalised tangent, and the roots and divisions are
// worth the lanes' gathering. Reusing the weights, each corner is a few additions, and going
// entry by entry through the faces' records is faster than gathering them into lanes.
void BlendVertexRange(const BlendWithFaces& blend, Matrix3* u, Matrix3* v, int lo, int hi) {
  if (blend.hostSquare) {
    BlendHostSquaredRange(blend, u, v, lo, hi);
    return;
  }
  FinishBlock k;
  CornerBlock corner;
  for (int first = lo; first < hi; first += kLaneBlock) {
    const int count = std::min(kLaneBlock, hi - first);
    if (blend.refill) RefillSumsOfBlock(blend, first, count, k, corner);
    else BlendSumsOfEntries(blend, first, count, k);
    FinishFrames(k, count, blend.square, u, v, first);
  }
}

// Makes the window hold faces [first, end), measuring those it lacks.
void CoverFaces(const FaceSource& source, FaceWindow& window, int first, int end) {
  const int lacking = window.held.Cover(first, end, window.mask + 1);
  if (lacking < window.held.hi) BlendFaceRange(source, window.faces, window.mask, lacking, window.held.hi);
}

// Entries [lo, hi) of the edge blend, reading the window: block by block, aligned as
// VertexCorners::maxFaceSpan measures them, each block's faces measured just before it runs.
void BlendWindowedRange(const BlendWithFaces& blend, const FaceSource& source, FaceWindow& window, Matrix3* u, Matrix3* v, int lo,
                        int hi) {
  for (int first = lo; first < hi;) {
    const int end = std::min(hi, (first / kFaceSpanBlock + 1) * kFaceSpanBlock);
    int low = 0, high = 0;
    if (blend.vc.FacesReached(first, end, low, high)) CoverFaces(source, window, low, high + 1);
    BlendVertexRange(blend, u, v, first, end);
    first = end;
  }
}
