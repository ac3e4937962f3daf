/*
 * Records segments in batches that copy the transform and render limits when opened, so later
 * changes do not reach them; colour is stored with each line.
 */
#include "host/graphics_window.h"

void GraphicsWindow::setColor(ColorType t, float r, float g, float b) {
  if (t == LINE_COLOR) lineColor_ = {r, g, b};
}

void GraphicsWindow::startSegments() {
  batches_.push_back({transform_, rndLimits_, {}});
  open_ = true;
}

void GraphicsWindow::segment(const Point3* p, int) {
  if (!p) return;
  // open_ stays false, so the next stray segment starts another batch.
  if (!open_) batches_.push_back({transform_, rndLimits_, {}});
  batches_.back().lines.push_back({p[0], p[1], lineColor_});
}

void GraphicsWindow::endSegments() { open_ = false; }

std::vector<DrawnLine> GraphicsWindow::AllLines() const {
  std::vector<DrawnLine> all;
  for (const LineBatch& b : batches_) all.insert(all.end(), b.lines.begin(), b.lines.end());
  return all;
}
