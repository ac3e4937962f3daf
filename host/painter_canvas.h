#pragma once
// What a painter canvas implements: the callbacks the painter makes while the user paints.
// An object offers its canvas through GetInterface(PAINTERCANVASINTERFACE_V5).
#include "host/interval.h"
#include "host/point3.h"
#include "host/tab.h"

class ViewExp;

inline constexpr unsigned long PAINTERCANVASINTERFACE_V5 = 0x29ff7ac9;

// One brush position of a stroke, as the painter hands it to the canvas.
struct StrokeSample {
  Point3 worldPoint;
  float radius = 0.0f;
  float strength = 0.0f;
  bool shift = false, ctrl = false, alt = false;
};

// Callbacks in the painter's calling order: StartStroke, PaintStroke for each sample,
// EndStroke, EndStroke with the whole stroke; CancelStroke instead of both EndStrokes
// for a cancelled stroke; SystemEndPaintSession when the painter ends the session itself.
class IPainterCanvasInterface_V5 {
 public:
  virtual ~IPainterCanvasInterface_V5() = default;
  virtual bool StartStroke() = 0;
  // The stroke values of the sample are read back from the painter per node.
  virtual bool PaintStroke(const StrokeSample& sample) = 0;
  virtual bool EndStroke() = 0;
  virtual bool EndStroke(const Tab<StrokeSample>& samples) = 0;
  virtual bool CancelStroke() = 0;
  virtual bool SystemEndPaintSession() = 0;
  virtual void PainterDisplay(TimeValue, ViewExp*, int) {}
};
