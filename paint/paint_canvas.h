#pragma once
// The modifier's painter canvas: the callbacks the painter makes during a stroke. It lives
// as a member object of the modifier (kelvane::paintCanvas) and acts on that modifier.
#include <map>

#include "host/mn_mesh.h"
#include "host/painter_canvas.h"
#include "model/kelvane.h"

class KelvanePaintCanvas : public IPainterCanvasInterface_V5 {
 public:
  explicit KelvanePaintCanvas(kelvane& mod) : mod_(mod) {}

  bool StartStroke() override { return true; }
  // Turns the painter's stroke values of every painted node into mask changes (plain, or
  // blur with PaintBlur on or Alt held), then refreshes the paint data.
  bool PaintStroke(const StrokeSample& sample) override;
  bool EndStroke() override;
  // The stroke's points are not used: the samples already changed the mask; the paint data
  // is refreshed.
  bool EndStroke(const Tab<StrokeSample>&) override;
  bool CancelStroke() override;
  bool SystemEndPaintSession() override;

  // The mask changes of one sample for one node, without the refresh that ends a sample.
  void ApplySample(INode* node, bool ctrl, bool alt);
  // A new session: the cached polygon topologies are dropped.
  void ForgetTopologies() { topologies_.clear(); }
  // The node evaluated to an object with this many points: a cached topology of another
  // vertex count is dropped.
  void NodeEvaluated(INode* node, int numPoints);

 private:
  // The node's polygon-mesh form with its edges filled in, kept for the session so a blur
  // sample does not convert the whole mesh; nullptr when the node has none.
  const MNMesh* Topology(INode* node);

  kelvane& mod_;
  std::map<INode*, MNMesh> topologies_;
};

// The canvas of a modifier, made on first request.
KelvanePaintCanvas& PaintCanvasOf(kelvane& mod);
// kelvane::GetInterface by number: the canvas for PAINTERCANVASINTERFACE_V5, else nullptr.
void* KelvaneInterfaceByNumber(kelvane& mod, unsigned long id);
