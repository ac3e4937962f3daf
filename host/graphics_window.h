#pragma once
// The viewport's graphics window: a transform from the drawn coordinates to world space,
// render limits, a current line colour and batches of line segments. Nothing is rasterised;
// every batch is recorded with the transform and the colours it was drawn with, so a caller
// (a test, the tool's display output) can read what was drawn.
#include <cstdint>
#include <vector>

#include "host/matrix3.h"
#include "host/point3.h"

using DWORD = uint32_t;

// Render limit bits.
inline constexpr DWORD GW_WIREFRAME = 0x1;
inline constexpr DWORD GW_ILLUM = 0x2;  // lit drawing; cleared to draw lines in their own colour
inline constexpr DWORD GW_FLAT = 0x4;
inline constexpr DWORD GW_Z_BUFFER = 0x8;

enum ColorType { LINE_COLOR = 0, FILL_COLOR = 1 };

struct DrawnLine {
  Point3 a, b;   // endpoints in the window transform's space
  Point3 color;  // r, g, b in 0..1
  bool operator==(const DrawnLine&) const = default;
};

// The lines drawn between one startSegments and its endSegments, with the transform and
// render limits in force when the batch was opened.
struct LineBatch {
  Matrix3 transform;
  DWORD rndLimits = 0;
  std::vector<DrawnLine> lines;
};

class GraphicsWindow {
 public:
  void setTransform(const Matrix3& m) { transform_ = m; }
  const Matrix3& getTransform() const { return transform_; }
  DWORD getRndLimits() const { return rndLimits_; }
  void setRndLimits(DWORD limits) { rndLimits_ = limits; }
  void setColor(ColorType t, float r, float g, float b);
  void setColor(ColorType t, const Point3& c) { setColor(t, c.x, c.y, c.z); }

  // Opens a batch; segments outside a batch are recorded in a batch of their own.
  void startSegments();
  // A line from p[0] to p[1] in the current line colour.
  void segment(const Point3* p, int vis = 1);
  void endSegments();

  const std::vector<LineBatch>& Batches() const { return batches_; }
  // Lines of every batch, in drawing order.
  std::vector<DrawnLine> AllLines() const;
  void ClearRecord() {
    batches_.clear();
    open_ = false;
  }

 private:
  Matrix3 transform_;
  DWORD rndLimits_ = GW_ILLUM | GW_Z_BUFFER;
  Point3 lineColor_{1.0f, 1.0f, 1.0f};
  std::vector<LineBatch> batches_;
  bool open_ = false;
};
