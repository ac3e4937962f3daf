#pragma once
// Interpolation of a point (or a weight) between two keys of a sequence, given a window of
// neighbouring keys. Single precision throughout; the formulas are evaluated in the order
// written in each function's comment, so results are reproducible bit for bit.
//
// Windows and modes. A window holds the keys around the section being interpolated:
//   mode 0, first section:  keys[0..2] = K0, K1, K2; the section runs K0 -> K1.
//   mode 1, middle section: keys[0..3] = K0, K1, K2, K3; the section runs K1 -> K2.
//   mode 2, last section:   keys[0..2] = K0, K1, K2; the section runs K1 -> K2.
// Any mode other than 0 or 2 is treated as 1 and reads four keys. u is the position in the
// section, 0 at its start key and 1 at its end key; every function returns the start key
// exactly at u = 0 and the end key exactly at u = 1.
//
// Sampled sequences (a point cache with samples P(0)..P(G), lower sample F, fraction u) use
// the same functions for Hermite and Bezier:
//   F = 0      -> mode 0 with keys P(0), P(1), P(2)
//   F = G      -> the result is P(F) itself (no call needed)
//   F = G - 1  -> mode 2 with keys P(F-1), P(F), P(F+1)
//   otherwise  -> mode 1 with keys P(F-1), P(F), P(F+1), P(F+2)
// checked in that order (so with G = 1, F = 0 takes mode 0 and needs a third sample). The
// cubic type of a point cache has its own end rules: CubicPoint3 below.
//
// Coincident keys: a zero-length direction normalises to (0, 0, 0) (host Normalize), so the
// tangent it would give vanishes and the results stay finite.
#include "host/point3.h"

inline constexpr int kFirstSectionMode = 0;
inline constexpr int kMiddleSectionMode = 1;
inline constexpr int kLastSectionMode = 2;

// (1 - u)·a + u·b.
Point3 LerpPoint3(const Point3& a, const Point3& b, float u);
// (1 - u)·a + u·b.
float LerpWeight(float a, float b, float u);

// Cubic Bezier from A to B with handles C1, C2:
//   (1 - u)³·A + 3(1 - u)²u·C1 + 3(1 - u)u²·C2 + u³·B.
// Mode 1: A = K1, B = K2, L = |B - A|, C1 = A + normalize(K2 - K0)·L/3,
//   C2 = B - normalize(K3 - K1)·L/3.
// Mode 0: A = K0, B = K1, L = |K0 - K1|, Q = B - normalize(K2 - K0)·L·0.5.
// Mode 2: A = K1, B = K2, L = |K1 - K2|, Q = A + normalize(K2 - K0)·L·0.5.
// Modes 0 and 2 raise the single handle Q to cubic with the constant 0.666 (not 2/3):
//   C1 = A + 0.666·(Q - A), C2 = B + 0.666·(Q - B).
Point3 BezierPoint3(const Point3* keys, int mode, float u);

// Hermite spline through y1 and y2 of four points y0..y3, with tension T and bias Bi:
//   m0 = (y1 - y0)(1 + Bi)(1 - T)/2 + (y2 - y1)(1 - Bi)(1 - T)/2
//   m1 = (y2 - y1)(1 + Bi)(1 - T)/2 + (y3 - y2)(1 - Bi)(1 - T)/2
//   (2u³ - 3u² + 1)·y1 + (u³ - 2u² + u)·m0 + (u³ - u²)·m1 + (3u² - 2u³)·y2.
// Mode 1: y0..y3 = K0..K3.
// Mode 0: y1, y2, y3 = K0, K1, K2; made-up y0 = y1 + |y1 - y2|·normalize(2·normalize(y3 - y1)
//   - 3·normalize(y2 - y1)).
// Mode 2: y0, y1, y2 = K0, K1, K2; made-up y3 = y2 + |y1 - y2|·normalize(2·normalize(y0 - y2)
//   - 3·normalize(y1 - y2)).
// With T = Bi = 0 this is the Catmull-Rom spline through y1 and y2.
Point3 HermitePoint3(const Point3* keys, int mode, float u, float tension, float bias);

// Cubic in power form from A to B with tangents T0, T1:
//   A + T0·u + (3(B - A) - 2·T0 - T1)·u² + (2(A - B) + T0 + T1)·u³.
// Mode 1: A = K1, B = K2, T0 = (K2 - K0)/2, T1 = (K3 - K1)/2.
// Mode 0: A = K0, B = K1, n = normalize(K2 - K0), H = |K1 - K0|: T1 = H·n,
//   T0 = (K1 - K0) - 0.5·H·n.
// Mode 2: A = K1, B = K2, n = normalize(K2 - K0), H = |K2 - K1|: T0 = H·n,
//   T1 = (K2 - K1) - 0.5·H·n.
// At u = 1 exactly, B is returned as it stands (the power form would round there).
Point3 CatmullRomPoint3(const Point3* keys, int mode, float u);

// The cubic type of a point cache: a Hermite segment in power form from a = P(F) to
// b = P(F + 1), whose start tangent points from the earlier neighbour towards b:
//   T0 = normalize(b - earlier)·|a - b|,  T1 = b - (a + 0.5·T0),
//   a + T0·u + (3(b - a) - 2·T0 - T1)·u² + (2(a - b) + T0 + T1)·u³.
// The caller passes, with samples P(0)..P(G) and lower sample F (at least two samples):
//   earlier = P(F - 1), or ReflectPoint3(P(0), P(1)) = 2·P(0) - P(1) when F = 0;
//   b       = P(F + 1), or ReflectPoint3(P(F), P(F - 1)) = 2·P(F) - P(F - 1) when F = G
//             (u is 0 there, so the result is P(F) exactly).
// Domain 0 <= u < 1; returns a exactly at u = 0.
Point3 CubicPoint3(const Point3& earlier, const Point3& a, const Point3& b, float u);

// 2·mirror - p: p reflected through mirror, standing in for a missing neighbour sample.
Point3 ReflectPoint3(const Point3& mirror, const Point3& p);
