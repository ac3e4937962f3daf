/*
 * Computes brush values for the points of nodes and reports strokes to a canvas.
 * LoadCustomPointGather only stores points; UpdateMeshes then builds each grid and sizes the
 * values to match, so it has to follow every load and precede the strokes. Stroke needs an open
 * session and a canvas, and runs GatherSample for each brush position. The canvas can read the
 * outcome through the two Retrieve methods. Throughout, hits lists the entries of values that are
 * above 0, which lets a new sample clear only those.
 */
#include "host/painter.h"

#include <algorithm>

namespace {
// Takes x as distance over radius. At x = 0.25 smooth gives 1 - 0.0625 * 2.5 = 0.84375 and linear
// 0.75; an unknown type counts as linear.
float Falloff(int type, float x) {
  switch (type) {
    case kFalloffSmooth: return 1.0f - x * x * (3.0f - 2.0f * x);
    case kFalloffConstant: return 1.0f;
    default: return 1.0f - x;
  }
}

Point3 Mirrored(Point3 p, int axis) {
  p[axis >= 0 && axis <= 2 ? axis : 0] *= -1.0f;
  return p;
}

const Tab<int>& NoHits() {
  static const Tab<int> none;
  return none;
}
}  // namespace

PainterInterface& ThePainter() {
  static PainterInterface painter;
  return painter;
}

PainterInterface::~PainterInterface() { DeleteAllRefs(); }

int PainterInterface::NumRefs() { return 1 + static_cast<int>(nodes_.size()); }

ReferenceTarget* PainterInterface::GetReference(int i) {
  if (i == 0) return canvasObject_;
  return i >= 1 && i <= static_cast<int>(nodes_.size()) ? nodes_[static_cast<size_t>(i - 1)].node : nullptr;
}

void PainterInterface::SetReference(int i, ReferenceTarget* target) {
  if (i == 0) {
    canvasObject_ = target;
  } else if (i >= 1 && i <= static_cast<int>(nodes_.size())) {
    PaintedNode& painted = nodes_[static_cast<size_t>(i - 1)];
    // A fresh entry discards the points, grid, values and hits that belonged to the former node.
    // When the target is null the slot stays in place, so the other indices do not shift, and the
    // loops skip it.
    painted = PaintedNode();
    painted.node = dynamic_cast<INode*>(target);
  }
}

IPainterCanvasInterface_V5* PainterInterface::Canvas() const {
  return canvasObject_ ? static_cast<IPainterCanvasInterface_V5*>(canvasObject_->GetInterface(PAINTERCANVASINTERFACE_V5))
                       : nullptr;
}

bool PainterInterface::InitializeCallback(ReferenceTarget* canvasObject) {
  const bool offers = canvasObject && canvasObject->GetInterface(PAINTERCANVASINTERFACE_V5);
  // An object without the interface also unregisters the earlier canvas, because the reference is
  // replaced by null.
  ReplaceReference(0, offers ? canvasObject : nullptr);
  return offers;
}

bool PainterInterface::InitializeNodes(int, const Tab<INode*>& nodes) {
  // The references are released while nodes_ still has its entries, since SetReference ignores an
  // index beyond them.
  for (int i = NumRefs() - 1; i >= 1; --i) DeleteReference(i);
  nodes_.clear();
  for (INode* node : nodes) {
    if (!node || Find(node)) continue;
    // The empty slot has to exist before the reference is set. With one node already held, the
    // push makes NumRefs() 3, so index 2 reaches nodes_[1].
    nodes_.push_back(PaintedNode());
    ReplaceReference(NumRefs() - 1, node);
  }
  return true;
}

PainterInterface::PaintedNode* PainterInterface::Find(INode* node) {
  for (PaintedNode& p : nodes_)
    if (node && p.node == node) return &p;
  return nullptr;
}

const PainterInterface::PaintedNode* PainterInterface::Find(INode* node) const {
  return const_cast<PainterInterface*>(this)->Find(node);
}

bool PainterInterface::LoadCustomPointGather(int count, const Point3* points, INode* node) {
  PaintedNode* painted = Find(node);
  if (!painted || count < 0 || (count > 0 && !points)) return false;
  painted->points.SetCount(count);
  std::copy(points, points + count, painted->points.data());
  return true;
}

bool PainterInterface::UpdateMeshes(bool) {
  ++updateMeshesCount_;
  for (PaintedNode& p : nodes_) {
    if (!p.node) continue;
    p.grid.Build(p.points);
    p.values.SetCount(p.points.Count());
    p.values.Fill(0.0f);
    p.hits.ZeroCount();
  }
  return true;
}

bool PainterInterface::StartPaintSession() {
  inPaintMode_ = true;
  return true;
}

bool PainterInterface::EndPaintSession() {
  inPaintMode_ = false;
  return true;
}

void PainterInterface::RequestEndSession() {
  if (!inPaintMode_) return;
  // The flag drops before the callback, so a canvas that calls RequestEndSession again from there
  // returns at once instead of recursing.
  inPaintMode_ = false;
  if (IPainterCanvasInterface_V5* canvas = Canvas()) canvas->SystemEndPaintSession();
}

BrushStroke PainterInterface::NewStroke(std::vector<Point3> points) const {
  BrushStroke s;
  s.points = std::move(points);
  s.radius = brushSize_;
  s.strength = brushStrength_;
  s.falloff = falloffType_;
  return s;
}

// A value is strength times falloff: strength 0.5, radius 2 and distance 1 with linear falloff
// give 0.5 * (1 - 0.5) = 0.25. With keepMaximum the earlier values stay and can only grow.
void PainterInterface::GatherSample(const BrushStroke& stroke, const Point3& centre, bool keepMaximum) {
  std::vector<std::pair<int, float>> near;
  for (PaintedNode& p : nodes_) {
    if (!p.node) continue;
    if (!keepMaximum) {
      // Only the entries the previous sample set are cleared, so a sample costs what it touches.
      for (int h : p.hits) p.values[h] = 0.0f;
      p.hits.ZeroCount();
    }
    if (!pointGather_) continue;
    near.clear();
    p.grid.Within(centre, stroke.radius, near);
    if (mirrorEnable_ != 0) p.grid.Within(Mirrored(centre, mirrorAxis_), stroke.radius, near);
    for (const auto& [index, distance] : near) {
      if (index >= p.values.Count()) continue;
      const float value = stroke.strength * Falloff(stroke.falloff, distance / stroke.radius);
      // The negated test also rejects NaN, which a value <= 0 test would let through.
      if (!(value > 0.0f)) continue;
      float& slot = p.values[index];
      // A slot still at 0 is not in hits yet, so a point reached by both the brush and its mirror
      // is listed once. Values 0.25 and then 0.75 leave one hit holding 0.75.
      if (slot <= 0.0f) p.hits.Append(index);
      slot = std::max(slot, value);
    }
    std::sort(p.hits.begin(), p.hits.end());
  }
}

bool PainterInterface::Stroke(const BrushStroke& stroke) {
  IPainterCanvasInterface_V5* canvas = Canvas();
  if (!inPaintMode_ || !canvas) return false;
  Tab<StrokeSample> samples;
  canvas->StartStroke();
  for (const Point3& centre : stroke.points) {
    samples.Append({centre, stroke.radius, stroke.strength, stroke.shift, stroke.ctrl, stroke.alt});
    const bool first = samples.Count() == 1;
    // The first sample clears what the previous stroke left; later ones accumulate only when the
    // canvas is not updated on each sample.
    GatherSample(stroke, centre, !updateOnSample_ && !first);
    if (updateOnSample_) canvas->PaintStroke(samples[samples.Count() - 1]);
  }
  if (!updateOnSample_ && !samples.empty()) canvas->PaintStroke(samples[samples.Count() - 1]);
  if (stroke.cancel) {
    canvas->CancelStroke();
  } else {
    canvas->EndStroke();
    canvas->EndStroke(samples);
  }
  return true;
}

float* PainterInterface::RetrievePointGatherWeights(INode* node, int& count) {
  PaintedNode* painted = Find(node);
  count = painted ? painted->values.Count() : 0;
  return painted && count > 0 ? painted->values.data() : nullptr;
}

const Tab<int>& PainterInterface::RetrievePointGatherHits(INode* node) const {
  const PaintedNode* painted = Find(node);
  return painted ? painted->hits : NoHits();
}

void PainterInterface::Reset() {
  DeleteAllRefs();
  nodes_.clear();
  brushSize_ = 1.0f;
  brushStrength_ = 1.0f;
  falloffType_ = kFalloffLinear;
  mirrorEnable_ = 0;
  mirrorAxis_ = 0;
  pointGather_ = false;
  updateOnSample_ = false;
  inPaintMode_ = false;
  optionsShown_ = 0;
  updateMeshesCount_ = 0;
}
