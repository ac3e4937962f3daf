#include "app/preview/preview_overlays.h"

#include <algorithm>

int OverlayKind(const Point3& c) {
  const auto is = [&c](float r, float g, float b) { return c.x == r && c.y == g && c.z == b; };
  if (is(1, 0, 0) || is(0, 1, 0) || is(0, 0, 1)) return 0;
  if (is(0.5f, 0, 0) || is(0, 0.5f, 0) || is(0, 0, 0.5f)) return 1;
  if (is(1, 0.8f, 0)) return 2;
  return -1;
}

namespace {
// The display draws vertex by vertex in index order, each line starting at the vertex's
// position before or after the morph: a cursor that moves forward (wrapping around when a
// new pass over the vertices begins) finds each line's vertex in a step or two.
class VertexCursor {
 public:
  VertexCursor(const std::vector<Point3>& before, const std::vector<Point3>& after) : before_(before), after_(after) {}
  // The vertex line starts from, or -1.
  int Find(const Point3& start) {
    const size_t n = std::min(before_.size(), after_.size());
    for (size_t step = 0; step < n; ++step) {
      const size_t v = (at_ + step) % n;
      if (before_[v] == start || after_[v] == start) {
        at_ = v;
        return static_cast<int>(v);
      }
    }
    return -1;
  }

 private:
  const std::vector<Point3>& before_;
  const std::vector<Point3>& after_;
  size_t at_ = 0;
};
}  // namespace

void OverlayRecorder::RecordFrame(const std::vector<LineBatch>& batches, const std::vector<Point3>& before,
                                  const std::vector<Point3>& after) {
  if (data_.frameStarts.empty()) data_.frameStarts.push_back(0);
  size_t lines = 0;
  for (const LineBatch& b : batches) lines += b.lines.size();
  if (!strideChosen_ && lines > 0) {
    strideChosen_ = true;
    const uint64_t total = static_cast<uint64_t>(lines) * static_cast<uint64_t>(std::max(1, frameCount_));
    data_.vertexStride = static_cast<int>(std::max<uint64_t>(1, (total + kSegmentBudget - 1) / kSegmentBudget));
  }
  VertexCursor cursor(before, after);
  for (const LineBatch& batch : batches)
    for (const DrawnLine& line : batch.lines) {
      const int kind = OverlayKind(line.color);
      if (kind < 0) continue;
      const int v = cursor.Find(line.a);
      if (v < 0 || v % data_.vertexStride != 0) continue;
      data_.points.insert(data_.points.end(), {line.a.x, line.a.y, line.a.z, line.b.x, line.b.y, line.b.z});
      data_.colours.insert(data_.colours.end(), {line.color.x, line.color.y, line.color.z});
      data_.kinds.push_back(static_cast<uint8_t>(kind));
      data_.vertices.push_back(static_cast<uint32_t>(v));
    }
  data_.frameStarts.push_back(static_cast<uint32_t>(data_.kinds.size()));
}

PreviewOverlays OverlayRecorder::Finish() { return std::move(data_); }
