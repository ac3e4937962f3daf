/*
 * Evaluates a point between two keys with linear, Bezier, Hermite and power-form cubic formulas. A
 * spline that takes a mode first picks its section's end keys, then derives handles or tangents
 * from the neighbouring keys, and last evaluates one cubic in u. End sections lack a neighbour on
 * one side, so they make up a handle, a point or a tangent from the three keys they have. Nothing
 * is stored between calls.
 */
#include "interpolation/key_interpolation.h"

namespace {

// The handle factor of the end sections' quadratic-to-cubic raise; 0.666 on purpose.
constexpr float kQuadraticHandleRaise = 0.666f;

struct Segment {
  Point3 a;
  Point3 b;
};

// The two keys the section runs between.
Segment SectionEnds(const Point3* keys, int mode) {
  if (mode == kFirstSectionMode) return {keys[0], keys[1]};
  return {keys[1], keys[2]};
}

Point3 CubicBezier(const Point3& a, const Point3& c1, const Point3& c2, const Point3& b, float u) {
  const float v = 1.0f - u;
  return a * (v * v * v) + c1 * (3.0f * v * v * u) + c2 * (3.0f * v * u * u) + b * (u * u * u);
}

Point3 PowerFormCubic(const Point3& a, const Point3& b, const Point3& t0, const Point3& t1, float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  // The curve leaves a with slope t0 and reaches b with slope t1.
  return a + t0 * u + ((b - a) * 3.0f - t0 * 2.0f - t1) * u2 + ((a - b) * 2.0f + t0 + t1) * u3;
}

// y0 invented for a first section, y3 for a last one: the far key reflected into a
// tangent-continuing direction, as long as the section itself.
Point3 MadeUpHermiteEnd(const Point3& near, const Point3& farKey, const Point3& sectionOther, float sectionLength) {
  // For a first section with keys at x = 0, 2, 6 the direction is 2 - 3 = -1, so the invented
  // point is -2, one section length before the start.
  const Point3 dir = Normalize(Normalize(farKey - near) * 2.0f - Normalize(sectionOther - near) * 3.0f);
  return near + dir * sectionLength;
}

}  // namespace

Point3 LerpPoint3(const Point3& a, const Point3& b, float u) { return a * (1.0f - u) + b * u; }

float LerpWeight(float a, float b, float u) { return (1.0f - u) * a + u * b; }

Point3 BezierPoint3(const Point3* keys, int mode, float u) {
  const Segment s = SectionEnds(keys, mode);
  if (mode == kFirstSectionMode || mode == kLastSectionMode) {
    const float len = Length(s.a - s.b);
    const Point3 dir = Normalize(keys[2] - keys[0]);
    // With keys at x = 0, 2, 6 in a first section, q = 2 - 1 = 1, so c1 = 0.666 and c2 = 1.334.
    const Point3 q = mode == kFirstSectionMode ? s.b - dir * len * 0.5f : s.a + dir * len * 0.5f;
    const Point3 c1 = s.a + (q - s.a) * kQuadraticHandleRaise;
    const Point3 c2 = s.b + (q - s.b) * kQuadraticHandleRaise;
    return CubicBezier(s.a, c1, c2, s.b, u);
  }
  const float len = Length(s.b - s.a);
  const Point3 c1 = s.a + Normalize(keys[2] - keys[0]) * len / 3.0f;
  const Point3 c2 = s.b - Normalize(keys[3] - keys[1]) * len / 3.0f;
  return CubicBezier(s.a, c1, c2, s.b, u);
}

Point3 HermitePoint3(const Point3* keys, int mode, float u, float tension, float bias) {
  Point3 y0, y1, y2, y3;
  if (mode == kFirstSectionMode) {
    y1 = keys[0];
    y2 = keys[1];
    y3 = keys[2];
    y0 = MadeUpHermiteEnd(y1, y3, y2, Length(y1 - y2));
  } else if (mode == kLastSectionMode) {
    y0 = keys[0];
    y1 = keys[1];
    y2 = keys[2];
    y3 = MadeUpHermiteEnd(y2, y0, y1, Length(y1 - y2));
  } else {
    y0 = keys[0];
    y1 = keys[1];
    y2 = keys[2];
    y3 = keys[3];
  }
  const float t = tension;
  const float b = bias;
  // With zero tension and bias this is the mean of the two neighbouring differences; tension 1
  // makes both tangents vanish, and bias 1 keeps only the earlier difference.
  const Point3 m0 = (y1 - y0) * (1.0f + b) * (1.0f - t) / 2.0f + (y2 - y1) * (1.0f - b) * (1.0f - t) / 2.0f;
  const Point3 m1 = (y2 - y1) * (1.0f + b) * (1.0f - t) / 2.0f + (y3 - y2) * (1.0f - b) * (1.0f - t) / 2.0f;
  const float u2 = u * u;
  const float u3 = u2 * u;
  return y1 * (2.0f * u3 - 3.0f * u2 + 1.0f) + m0 * (u3 - 2.0f * u2 + u) + m1 * (u3 - u2) + y2 * (3.0f * u2 - 2.0f * u3);
}

Point3 CatmullRomPoint3(const Point3* keys, int mode, float u) {
  const Segment s = SectionEnds(keys, mode);
  if (u == 1.0f) return s.b;
  Point3 t0, t1;
  if (mode == kFirstSectionMode) {
    const Point3 n = Normalize(keys[2] - keys[0]);
    const float h = Length(keys[1] - keys[0]);
    t1 = n * h;
    // Keys at x = 0, 2, 6 give n = 1 and h = 2, so t1 = 2 and t0 = 2 - 1 = 1.
    t0 = (keys[1] - keys[0]) - n * (0.5f * h);
  } else if (mode == kLastSectionMode) {
    const Point3 n = Normalize(keys[2] - keys[0]);
    const float h = Length(keys[2] - keys[1]);
    t0 = n * h;
    t1 = (keys[2] - keys[1]) - n * (0.5f * h);
  } else {
    t0 = (keys[2] - keys[0]) / 2.0f;
    t1 = (keys[3] - keys[1]) / 2.0f;
  }
  return PowerFormCubic(s.a, s.b, t0, t1, u);
}

Point3 CubicPoint3(const Point3& earlier, const Point3& a, const Point3& b, float u) {
  const Point3 t0 = Normalize(b - earlier) * Length(a - b);
  // With earlier, a and b at x = 0, 2, 4, t0 = 2 and t1 = 4 - 3 = 1. When a equals b both vanish
  // and the result stays at a.
  const Point3 t1 = b - (a + t0 * 0.5f);
  return PowerFormCubic(a, b, t0, t1, u);
}

Point3 ReflectPoint3(const Point3& mirror, const Point3& p) { return mirror * 2.0f - p; }
