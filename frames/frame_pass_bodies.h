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

// Blend faces [lo, hi) that take part.
void BlendFaceRange(const Mesh& mesh, const uint8_t* faceUsed, const int32_t* faceIndex, bool weighted, BlendFace* faces, int lo,
                    int hi) {
  Point3 p[3];
  for (int f = lo; f < hi; ++f) {
    if (!faceUsed[f]) continue;
    FaceCorners(mesh, mesh.faces[faceIndex != nullptr ? faceIndex[f] : f], p);
    const DFaceFrame ff = DFaceEdgesAndNormal(p);
    BlendFace& b = faces[f];
    b.normal = ff.normal;
    b.unit1 = Normalize(ff.e1);
    b.unit2 = Normalize(ff.e2);
    if (weighted) CornerAngles(p, b.angle);
  }
}

// The last steps of a block of entries, laid out one array per coordinate so that each
// loop below runs over the block lane by lane (its tests combined with & and |, not && and
// ||, so the loops have no branches): normalising the blended sums, squaring the
// frame and inverting it. Each step is the scalar step's arithmetic, operation for
// operation (Normalize, BuildTangentFrame, Inverse), with its tests turned into selects.
constexpr int kFinishBlock = 64;

struct FinishBlock {
  double n[3][kFinishBlock];  // the sums: normal, tangentA, tangentB
  double a[3][kFinishBlock];
  double b[3][kFinishBlock];
  float row[3][3][kFinishBlock];      // the frame's rows, before inversion
  float inverse[4][3][kFinishBlock];  // the inverse's rows
  bool singular[kFinishBlock];        // the inverse is the identity
};

constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr float kMaxFloat = 3.40282347e38f;

// Normalize of a double vector, narrowed like ToPoint3.
inline void NarrowUnit(const double (&in)[3][kFinishBlock], float (&out)[3][kFinishBlock], int count) {
  for (int i = 0; i < count; ++i) {
    const double x = in[0][i], y = in[1][i], z = in[2][i];
    const double len = std::sqrt(x * x + y * y + z * z);
    const bool ok = (len > 0.0) & (std::fabs(len) <= kMaxDouble);
    const auto qx = static_cast<float>(x / len), qy = static_cast<float>(y / len), qz = static_cast<float>(z / len);
    out[0][i] = ok ? qx : 0.0f;
    out[1][i] = ok ? qy : 0.0f;
    out[2][i] = ok ? qz : 0.0f;
  }
}

// Normalize of a float vector (n x t) in place of out: zero for a zero, underflowing or
// non-finite length, and for a quotient that is not finite.
inline void UnitCross(const float (&n)[3][kFinishBlock], const float (&t)[3][kFinishBlock], float (&out)[3][kFinishBlock],
                      int count) {
  for (int i = 0; i < count; ++i) {
    const float nx = n[0][i], ny = n[1][i], nz = n[2][i];
    const float tx = t[0][i], ty = t[1][i], tz = t[2][i];
    const float x = ny * tz - nz * ty, y = nz * tx - nx * tz, z = nx * ty - ny * tx;
    const float len = std::sqrt(x * x + y * y + z * z);
    const bool ok = (len > 0.0f) & (std::fabs(len) <= kMaxFloat);
    const float qx = x / len, qy = y / len, qz = z / len;
    const bool finite = (std::fabs(qx) <= kMaxFloat) & (std::fabs(qy) <= kMaxFloat) & (std::fabs(qz) <= kMaxFloat);
    const bool keep = ok & finite;
    out[0][i] = keep ? qx : 0.0f;
    out[1][i] = keep ? qy : 0.0f;
    out[2][i] = keep ? qz : 0.0f;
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
  float n[3][kFinishBlock], a[3][kFinishBlock], b[3][kFinishBlock];
  NarrowUnit(k.a, a, count);
  NarrowUnit(k.b, b, count);
  NarrowUnit(k.n, n, count);
  if (square) {  // BuildTangentFrame(n, b): rows (n x (n x (n x b)), n x (n x b), n), each normalised
    float across[3][kFinishBlock];
    UnitCross(n, b, across, count);
    UnitCross(n, across, k.row[1], count);
    UnitCross(n, k.row[1], k.row[0], count);
  } else {
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < count; ++i) k.row[0][c][i] = a[c][i], k.row[1][c][i] = b[c][i];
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
    v[first + i] = out;
  }
}

// The sums of one entry: its corners in face order.
void BlendSums(const VertexBlend& blend, int e, DPoint3& normal, DPoint3& tangentA, DPoint3& tangentB) {
  const int* list = blend.vc.corners.data();
  for (int c = blend.vc.start[static_cast<size_t>(e)], end = blend.vc.start[static_cast<size_t>(e) + 1]; c < end; ++c) {
    const int L = list[c];
    const BlendFace& b = blend.faces[L / 3];
    if (blend.weighted) normal += b.normal * static_cast<double>(b.angle[L % 3]);
    else normal += b.normal;
    BlendTangent(tangentA, b.unit1, b.unit2, blend.a1[L], blend.a2[L], blend.refill);
    BlendTangent(tangentB, b.unit2, b.unit1, blend.b2[L], blend.b1[L], blend.refill);
  }
}

// Entries [lo, hi) of the edge blend, for the host's Orthogonalize: one entry at a time.
void BlendHostSquaredRange(const VertexBlend& blend, Matrix3* u, Matrix3* v, int lo, int hi) {
  for (int e = lo; e < hi; ++e) {
    DPoint3 normal, tangentA, tangentB;
    BlendSums(blend, e, normal, tangentA, tangentB);
    Matrix3 frame(Normalize(tangentA).ToPoint3(), Normalize(tangentB).ToPoint3(), Normalize(normal).ToPoint3(), Point3(0, 0, 0));
    if (blend.square) frame.Orthogonalize();
    u[e] = Inverse(frame);
    v[e] = u[e];
  }
}

// Entries [lo, hi) of the edge blend: the sums entry by entry, the rest block by block.
void BlendVertexRange(const VertexBlend& blend, Matrix3* u, Matrix3* v, int lo, int hi) {
  if (blend.hostSquare) {
    BlendHostSquaredRange(blend, u, v, lo, hi);
    return;
  }
  FinishBlock k;
  for (int first = lo; first < hi; first += kFinishBlock) {
    const int count = std::min(kFinishBlock, hi - first);
    for (int i = 0; i < count; ++i) {
      const int e = first + i;
      DPoint3 normal, tangentA, tangentB;
      BlendSums(blend, e, normal, tangentA, tangentB);
      for (int c = 0; c < 3; ++c) k.n[c][i] = normal[c], k.a[c][i] = tangentA[c], k.b[c][i] = tangentB[c];
    }
    FinishFrames(k, count, blend.square, u, v, first);
  }
}
