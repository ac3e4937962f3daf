/*
 * Draws the frames and displacements stored on the modifier as line segments, without evaluating
 * anything itself. DisplayKelvane prepares the window and reads the display settings afresh on
 * each call, then DrawFrames walks the stored frame tables, filtered by ForShownIndices, and sends
 * every line through Line. Lines must be sent between startSegments and endSegments.
 */
#include "display/frame_display.h"

#include "host/box3.h"
#include "host/node.h"
#include "host/scene.h"
#include "host/view_exp.h"
#include "model/kelvane.h"
#include "params/param_ids.h"

namespace {
struct FrameDisplaySettings {
  float scale = 1.0f;
  int limit = 0;
  // Zero-based, as it indexes the tables directly: the default 1 selects the second vertex.
  int limitIndex = 1;
  int vectors = 0;
};

FrameDisplaySettings ReadSettings(const IParamBlock2& pb) {
  FrameDisplaySettings s;
  s.scale = pb.GetFloat(param::DisplayReferenceTransformsScale);
  s.limit = pb.GetInt(param::LimitDisplay);
  s.limitIndex = pb.GetInt(param::LimitDisplayVertIndex);
  s.vectors = pb.GetInt(param::DisplayVertexVectors);
  return s;
}

void Line(GraphicsWindow& gw, const Point3& from, const Point3& to, const Point3& colour) {
  const Point3 p[2] = {from, to};
  gw.setColor(LINE_COLOR, colour);
  gw.segment(p);
}

// The three axes of the inverse of frame, from origin, scaled by s, in the given colours.
void Axes(GraphicsWindow& gw, const Matrix3& frame, const Point3& origin, float s, const Point3 (&colours)[3]) {
  // Only rows 0 to 2 are drawn, so the translation in the frame has no effect and origin alone
  // places the axes.
  const Matrix3 axes = Inverse(frame);
  for (int r = 0; r < 3; ++r) Line(gw, origin, origin + axes.GetRow(r) * s, colours[r]);
}

// The vertex indices to draw out of count: all, or only the limit index when limited.
template <typename Draw>
void ForShownIndices(int count, const FrameDisplaySettings& s, Draw draw) {
  if (s.limit == 1) {
    // An index outside the table draws nothing: with count 4, index 3 is drawn but 4 and -1 are
    // not.
    if (s.limitIndex >= 0 && s.limitIndex < count) draw(s.limitIndex);
    return;
  }
  for (int i = 0; i < count; ++i) draw(i);
}

void DrawFrames(const kelvane& m, GraphicsWindow& gw, const FrameDisplaySettings& s) {
  static const Point3 kReference[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static const Point3 kCurrent[3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
  const Point3 kVector{1.0f, 0.8f, 0.0f};
  const Point3 kLift{0.0f, 0.0f, 0.01f};
  const Tab<Point3>& before = m.positionsBefore;
  const Tab<Point3>& after = m.positionsAfter;
  ForShownIndices(m.referenceFramesShown.Count(), s, [&](int i) {
    if (i < before.Count()) Axes(gw, m.referenceFramesShown[i], before[i], s.scale, kReference);
  });
  ForShownIndices(m.currentFramesShown.Count(), s, [&](int i) {
    // The tables can differ in length, so a frame is skipped unless both of its positions exist.
    if (i >= before.Count() || i >= after.Count()) return;
    Axes(gw, m.currentFramesShown[i], before[i], s.scale, kCurrent);
    Axes(gw, m.currentFramesShown[i], after[i], s.scale, kCurrent);
    if (s.vectors == 1) {
      // The lift gives an unmoved vertex a visible mark 0.01 long instead of a segment of zero
      // length.
      Line(gw, before[i], after[i] + kLift, kVector);
      Line(gw, after[i], after[i] + kLift, kVector);
    }
  });
}
}  // namespace

int DisplayKelvane(kelvane& mod, TimeValue t, INode* inode, ViewExp* vpt, int, ModContext*) {
  if (!vpt || !inode) return 0;
  GraphicsWindow& gw = *vpt->getGW();
  gw.setTransform(inode->GetObjectTM(t));
  const DWORD limits = gw.getRndLimits();
  // Illumination is switched off so the lines keep their set colours; the saved limits go back
  // below whether or not anything was drawn.
  gw.setRndLimits(limits & ~GW_ILLUM);
  if (mod.displayTransformsOn == 1 && mod.pblock2) {
    gw.startSegments();
    DrawFrames(mod, gw, ReadSettings(*mod.pblock2));
    gw.endSegments();
    Interface* core = GetCOREInterface();
    core->RedrawViews(core->GetTime(), REDRAW_NORMAL);
  }
  gw.setRndLimits(limits);
  return 0;
}
