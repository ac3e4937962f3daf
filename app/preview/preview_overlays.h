#pragma once
// The lines of the modifier's viewport display for the preview page, per frame: each
// segment with its colour, its kind (reference frame, current frame, vertex vector, told
// apart by the display's colours) and the vertex it belongs to, so the page can show each
// kind and a single vertex on request. A display of many vertices over many frames is
// thinned to every n-th vertex so the page stays small (docs/cli.md, "view").
#include <cstdint>
#include <string>
#include <vector>

#include "host/graphics_window.h"
#include "host/point3.h"

struct PreviewOverlays {
  std::vector<uint32_t> frameStarts;  // segment index where each frame starts, plus the end
  std::vector<float> points;          // six per segment: both endpoints, object space
  std::vector<float> colours;         // three per segment
  std::vector<uint8_t> kinds;         // 0 reference frame, 1 current frame, 2 vertex vector
  std::vector<uint32_t> vertices;     // the segment's vertex
  int vertexStride = 1;               // only vertices that are multiples of it are kept

  bool Empty() const { return kinds.empty(); }
};

class OverlayRecorder {
 public:
  // Above this many segments over all frames, vertices are thinned.
  static constexpr uint64_t kSegmentBudget = 200000;

  explicit OverlayRecorder(int frameCount) : frameCount_(frameCount) {}

  // One frame's batches; before and after are the positions the display draws from (the
  // mesh as it reached the modifier, and the result).
  void RecordFrame(const std::vector<LineBatch>& batches, const std::vector<Point3>& before, const std::vector<Point3>& after);
  PreviewOverlays Finish();

 private:
  int frameCount_;
  bool strideChosen_ = false;
  PreviewOverlays data_;
};

// The kind of a display line by its colour, or -1 for a colour the display does not use.
int OverlayKind(const Point3& colour);
