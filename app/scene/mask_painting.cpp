/*
 * Replays painted masks: each description is checked, the time set to its frame, a session opened
 * with StartPaint, the strokes sent to the painter and the session closed with EndPaint. The
 * painter and the host's time are shared state, so the painter is reset first and the earlier time
 * restored at the end.
 */
#include "app/scene/mask_painting.h"

#include "app/io/app_error.h"
#include "host/painter.h"
#include "host/scene.h"

namespace {
BrushStroke ToBrushStroke(const StrokeDescription& s) {
  BrushStroke stroke;
  stroke.points = s.points;
  stroke.radius = s.radius;
  stroke.strength = s.strength;
  stroke.falloff = s.falloff;
  stroke.ctrl = s.ctrl;
  stroke.alt = s.alt;
  return stroke;
}

// The channel has to be checked first, because the message about a missing target reads that
// channel's target count.
void CheckTarget(const BuiltScene& built, const PaintDescription& p, const std::string& at) {
  const kelvane& mod = *built.modifier;
  if (!mod.ChannelAt(p.channel))
    throw AppError(at + ".channel: no channel " + std::to_string(p.channel) + " (the scene has " +
                   std::to_string(mod.LDL.Count()) + ")");
  if (!mod.TargetAt(p.channel, p.target))
    throw AppError(at + ".target: no target " + std::to_string(p.target) + " in channel " + std::to_string(p.channel) +
                   " (it has " + std::to_string(mod.ChannelAt(p.channel)->ProgTargs.Count()) + ")");
}
}  // namespace

void PaintMasks(BuiltScene& built, const std::vector<PaintDescription>& paint, const std::string& file) {
  PainterInterface& painter = ThePainter();
  // The painter is one tool for the process; a scene starts with it fresh.
  painter.Reset();
  Interface* core = GetCOREInterface();
  const TimeValue before = core->GetTime();
  for (const PaintDescription& p : paint) {
    const std::string at = file + ": " + p.where;
    CheckTarget(built, p, at);
    core->SetTime(p.frame * TICKS_PER_FRAME);
    built.ops->Call("StartPaint", {FPValue::Int(p.channel), FPValue::Int(p.target), FPValue::Node(nullptr)}, at);
    // The strokes go straight to the painter, not through a published function, so its own state
    // is checked before any are sent.
    if (!painter.InPaintMode()) throw AppError(at + ": the painter did not start a paint session");
    for (const StrokeDescription& s : p.strokes) painter.Stroke(ToBrushStroke(s));
    built.ops->Call("EndPaint", {}, at);
    if (p.show) built.ops->Call("SetPaintTempDisplay", {FPValue::Int(p.channel), FPValue::Int(p.target), FPValue::Int(1)}, at);
  }
  core->SetTime(before);
}
