/*
 * Runs mask painting for a modifier by connecting the host's painter, the dependent scene nodes
 * and the painted target's mask. StartPaint checks the target and hands over to
 * BuildPaintNodeData, which acquires a painter, records what is painted, feeds it each node's
 * world points and starts the session. RefreshPaintData later reloads those points and the working
 * buffer. The functions share their state through the modifier's paint fields, and a painter must
 * have been acquired before the property and refresh calls can reach one.
 */
#include "paint/paint_session.h"

#include "host/scene.h"
#include "model/trace.h"
#include "paint/paint_canvas.h"
#include "paint/paint_nodes.h"
#include "params/param_ids.h"

namespace {
Tracer DebugTrace(const kelvane& mod) { return Tracer(mod.pblock2 && mod.pblock2->GetInt(param::DebugOn) == 1); }

// The painter's session settings: mirroring off first, then point gathering and per-sample
// updates on, which the canvas needs to see every brush position's values.
void PrepareSessionSwitches(PainterInterface& painter) {
  painter.SetEnablePointGather(true);
  painter.SetUpdateOnSample(true);
}

void LoadNodePoints(kelvane& mod, INode* node, const Tab<Point3>& points) {
  if (mod.painter) mod.painter->LoadCustomPointGather(points.Count(), points.data(), node);
}
}  // namespace

Tab<Point3> WorldPoints(INode* node, TimeValue t) {
  Tab<Point3> points;
  if (!node) return points;
  const Object* obj = node->EvalWorldState(t).obj;
  if (!obj) return points;
  const Matrix3 tm = node->GetObjectTM(t);
  points.SetCount(obj->NumPoints());
  for (int i = 0; i < points.Count(); ++i) points[i] = obj->GetPoint(i) * tm;
  return points;
}

void FitPaintMask(vLocalMeshData& target, int n) {
  // A mask that already has n entries keeps its painted values, so a new session on an unchanged
  // point count continues from them. With 5 entries and n = 8, all eight become 1.0.
  if (target.paintMask.Count() == n) return;
  target.paintMask.ZeroCount();  // a fresh table of its own, about to be painted
  Tab<float>& mask = target.paintMask.Mutable();
  mask.SetCount(n);
  mask.Fill(1.0f);
  target.paintMaskVertexCount = n;
}

void AcquirePainter(kelvane& mod, bool clearFirst) {
  if (clearFirst) mod.painter = nullptr;
  Animatable* instance = GetCOREInterface()->CreateInstance(PAINTER_SUPER_CLASS_ID, PAINTERINTERFACE_CLASS_ID);
  // Without an instance mod.painter is left as it stands here; otherwise the GetInterface result
  // is stored as it comes, so callers test mod.painter afterwards.
  if (!instance) return;
  mod.painter = static_cast<PainterInterface*>(instance->GetInterface(PAINTERINTERFACE_V5));
}

void BuildPaintNodeData(kelvane& mod, int channel, int target) {
  AcquirePainter(mod, true);
  mod.paintTempDisplay = 0;
  PainterInterface* painter = mod.painter;
  if (!painter) return;
  painter->SetMirrorEnable(0);
  mod.paintTime = GetCOREInterface()->GetTime();
  mod.paintingActive = 1;
  mod.displayChannelIndex = mod.paintChannelIndex = channel;
  mod.displayTargetIndex = mod.paintTargetIndex = target;
  // Acts as a toggle: when the painter is already in paint mode, this call ends that session and
  // loads no nodes. The channel and target indices set above stay changed.
  if (painter->InPaintMode()) {
    mod.paintingActive = 0;
    painter->EndPaintSession();
    return;
  }
  painter->InitializeCallback(&mod);
  PaintCanvasOf(mod).ForgetTopologies();
  MyEnumProc dependents;
  mod.DoEnumDependents(&dependents);
  mod.paintNodes = dependents.nodes;
  PrepareSessionSwitches(*painter);
  painter->InitializeNodes(0, mod.paintNodes);
  vLocalMeshData* painted = mod.TargetAt(channel, target);
  for (INode* node : mod.paintNodes) {
    Tracer::Always(L"caching paint node data now:\n");
    const Tab<Point3> points = WorldPoints(node, mod.paintTime);
    // The mask must be fitted before it is copied into paintBuffer below, so that both have the
    // same length when the session starts.
    if (painted) FitPaintMask(*painted, points.Count());
    LoadNodePoints(mod, node, points);
    if (painted) mod.paintBuffer = painted->paintMask.tab();
  }
  painter->UpdateMeshes(true);
  painter->StartPaintSession();
}

void RefreshPaintData(kelvane& mod) {
  // Dependents hear of the change first, so the node evaluations below come after it.
  mod.NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);
  mod.paintTime = GetCOREInterface()->GetTime();
  if (mod.painter) {
    for (INode* node : mod.paintNodes) {
      // A node deleted during the session is gone from the painter and is not evaluated.
      if (!mod.painter->HasNode(node)) continue;
      const Tab<Point3> points = WorldPoints(node, mod.paintTime);
      PaintCanvasOf(mod).NodeEvaluated(node, points.Count());
      LoadNodePoints(mod, node, points);
    }
    mod.painter->UpdateMeshes(true);
  }
  if (const vLocalMeshData* painted = mod.TargetAt(mod.paintChannelIndex, mod.paintTargetIndex)) {
    // The shorter length bounds the copy. With a buffer of 8 and a mask of 5, entries 0 to 4 are
    // copied and 5 to 7 keep their values.
    const int n = std::min(mod.paintBuffer.Count(), painted->paintMask.Count());
    for (int k = 0; k < n; ++k) mod.paintBuffer[k] = painted->paintMask.tab()[k];
  }
}

void StartPaint(kelvane& mod, int whichChannel, int whichtarget) {
  DebugTrace(mod)(L"StartPaint: %d %d\n", whichChannel, whichtarget);
  // Checked before anything is touched: an index pair without a target neither replaces the
  // painter nor ends a running session.
  if (!mod.TargetAt(whichChannel, whichtarget)) return;
  BuildPaintNodeData(mod, whichChannel, whichtarget);
}

void EndPaint(kelvane& mod) {
  mod.paintingActive = 0;
  if (mod.painter) mod.painter->EndPaintSession();
}

void OpenPaintUI(kelvane& mod) {
  DebugTrace(mod)(L"OpenPaintUI: \n");
  AcquirePainter(mod, false);
  if (mod.painter) mod.painter->BringUpOptions();
  RefreshPaintData(mod);
}

void SetPaintTempDisplay(kelvane& mod, int whichChannel, int whichtarget, int value) {
  // Only the display indices move; paintChannelIndex and paintTargetIndex stay, so
  // RefreshPaintData still reads the painted target.
  mod.displayChannelIndex = whichChannel;
  mod.displayTargetIndex = whichtarget;
  mod.paintTempDisplay = value;
  mod.paintingActive = 0;
}

void SetPaintProperty(kelvane& mod, int whichProp, int value) {
  PainterInterface* painter = mod.painter;
  if (!painter) return;
  switch (whichProp) {
    // Relative to the current size, so repeated calls compound: 8 becomes 4, then 2. The strength
    // cases below set fixed values instead.
    case 0: painter->SetBrushSize(painter->GetBrushSize() * 0.5f); break;
    case 1: painter->SetBrushSize(painter->GetBrushSize() * 2.0f); break;
    case 2: painter->SetBrushStrength(0.5f); break;
    case 3: painter->SetBrushStrength(1.0f); break;
    case 4: painter->SetFalloffType(value); break;
    case 5: painter->SetMirrorEnable(value); break;
    case 6: painter->SetMirrorAxis(value); break;
    default: break;
  }
}

void CopyPaintChannel(kelvane& mod, int fromChannel, int fromTarget, int toChannel, int toTarget) {
  const vLocalMeshData* from = mod.TargetAt(fromChannel, fromTarget);
  vLocalMeshData* to = mod.TargetAt(toChannel, toTarget);
  if (!from || !to) return;
  Tracer::Always(L"1\n");
  to->paintMaskVertexCount = from->paintMaskVertexCount;
  Tracer::Always(L"2\n");
  // paintBuffer is not touched here; when the destination is the painted target, RefreshPaintData
  // carries the copied mask over.
  if (to != from) to->paintMask = from->paintMask;
  Tracer::Always(L"3\n");
}
