#pragma once
// The host's painter: a brush over the points of scene nodes. A canvas registers with it
// (InitializeCallback), hands it nodes and their world-space points, and starts a session;
// each stroke then computes, per node, one stroke value per point and calls the canvas.
//
// The painter is one tool for the whole process: the core interface creates it by class
// (PAINTERINTERFACE_CLASS_ID, super class PAINTER_SUPER_CLASS_ID) and every creation gives
// the same instance. It holds its canvas and nodes as references, so it drops them when
// they are deleted.
#include <cstdint>
#include <vector>

#include "host/class_id.h"
#include "host/node.h"
#include "host/painter_canvas.h"
#include "host/point_grid.h"
#include "host/reference.h"
#include "host/tab.h"

inline constexpr SClass_ID PAINTER_SUPER_CLASS_ID = 0x200;
inline constexpr Class_ID PAINTERINTERFACE_CLASS_ID{0x2f2ef7e9, 0x78ffe181};
inline constexpr unsigned long PAINTERINTERFACE_V5 = 0x78ffe182;

// How the stroke value falls from the brush centre (d = 0) to its rim (d = radius), with
// x = d / radius: linear 1 - x, smooth 1 - (3x² - 2x³), constant 1. Points at or beyond
// the rim get 0.
enum BrushFalloff : int { kFalloffLinear = 0, kFalloffSmooth = 1, kFalloffConstant = 2 };

// A stroke: world-space brush positions, each painted with the same radius, strength and
// falloff, and the key states the canvas sees.
struct BrushStroke {
  std::vector<Point3> points;
  float radius = 1.0f;
  float strength = 1.0f;
  int falloff = kFalloffLinear;
  bool shift = false, ctrl = false, alt = false;
  bool cancel = false;  // the user cancels the stroke after its last sample
};

class PainterInterface : public ReferenceMaker {
 public:
  PainterInterface() = default;
  PainterInterface(const PainterInterface&) = delete;
  PainterInterface& operator=(const PainterInterface&) = delete;
  ~PainterInterface() override;

  Class_ID ClassID() const override { return PAINTERINTERFACE_CLASS_ID; }
  SClass_ID SuperClassID() const override { return PAINTER_SUPER_CLASS_ID; }
  void* GetInterface(unsigned long id) override { return id == PAINTERINTERFACE_V5 ? this : nullptr; }

  // Settings. The float settings: the brush size (the radius of new strokes, world units,
  // default 1) and the brush strength (the strength of new strokes, 0..1, default 1). The
  // integer settings: the falloff of new strokes (BrushFalloff, default linear), the mirror
  // switch (0 off, else every brush position is also painted mirrored across the world
  // plane through the origin that the mirror axis names) and the mirror axis (0 x, 1 y,
  // 2 z; other values count as x). The switches: point gathering (without it no stroke
  // values are computed) and updates on every sample (without it the canvas gets one
  // sample at the end of the stroke, each point holding its largest value of the stroke).
  float GetBrushSize() const { return brushSize_; }
  void SetBrushSize(float size) { brushSize_ = size; }
  float GetBrushStrength() const { return brushStrength_; }
  void SetBrushStrength(float strength) { brushStrength_ = strength; }
  int GetFalloffType() const { return falloffType_; }
  void SetFalloffType(int type) { falloffType_ = type; }
  int GetMirrorEnable() const { return mirrorEnable_; }
  void SetMirrorEnable(int on) { mirrorEnable_ = on; }
  int GetMirrorAxis() const { return mirrorAxis_; }
  void SetMirrorAxis(int axis) { mirrorAxis_ = axis; }
  bool GetEnablePointGather() const { return pointGather_; }
  void SetEnablePointGather(bool on) { pointGather_ = on; }
  bool GetUpdateOnSample() const { return updateOnSample_; }
  void SetUpdateOnSample(bool on) { updateOnSample_ = on; }

  // Registers the canvas: the object's interface PAINTERCANVASINTERFACE_V5. False, and
  // no canvas, when the object offers none.
  bool InitializeCallback(ReferenceTarget* canvasObject);
  // The nodes to paint on; earlier nodes and their points are dropped.
  bool InitializeNodes(int flags, const Tab<INode*>& nodes);
  // The world-space points of one of the nodes; replaces that node's points. False for a
  // node that was not handed over, a negative count or missing points.
  bool LoadCustomPointGather(int count, const Point3* points, INode* node);
  // Makes the loaded points the ones strokes are computed on.
  bool UpdateMeshes(bool updatePointGather);
  bool StartPaintSession();
  // Ends the session without calling the canvas back.
  bool EndPaintSession();
  bool InPaintMode() const { return inPaintMode_; }
  // The options dialog: the headless host only counts how often it was brought up.
  void BringUpOptions() { ++optionsShown_; }
  int OptionsShownCount() const { return optionsShown_; }
  int UpdateMeshesCount() const { return updateMeshesCount_; }

  // A stroke with this painter's brush size, strength and falloff.
  BrushStroke NewStroke(std::vector<Point3> points) const;
  // Paints a stroke through the canvas callbacks. False, calling nothing, outside a session
  // or without a canvas.
  bool Stroke(const BrushStroke& stroke);
  // The stroke values of one brush position of the stroke over every node (what a sample
  // hands the canvas), without calling the canvas.
  void Gather(const BrushStroke& stroke, const Point3& centre) { GatherSample(stroke, centre, false); }
  // The painter ends the session itself (the user left paint mode): the canvas hears of it
  // through SystemEndPaintSession.
  void RequestEndSession();

  // True for a node handed over by InitializeNodes and not deleted since.
  bool HasNode(INode* node) const { return Find(node) != nullptr; }
  // The stroke values of the last sample for the node's points: count entries, 0 where the
  // brush did not reach. nullptr and count 0 for a node without points.
  float* RetrievePointGatherWeights(INode* node, int& count);
  // The points of the node with a stroke value above 0, ascending.
  const Tab<int>& RetrievePointGatherHits(INode* node) const;

  // Session, canvas, nodes and settings as a fresh painter has them.
  void Reset();

  int NumRefs() override;
  ReferenceTarget* GetReference(int i) override;
  void SetReference(int i, ReferenceTarget* target) override;

 private:
  struct PaintedNode {
    INode* node = nullptr;
    Tab<Point3> points;  // as loaded
    PointGrid grid;      // over the points of the last UpdateMeshes
    Tab<float> values;   // one per point of the grid
    Tab<int> hits;       // points with a value above 0, ascending
  };
  PaintedNode* Find(INode* node);
  const PaintedNode* Find(INode* node) const;
  IPainterCanvasInterface_V5* Canvas() const;
  // Values of one brush position (and its mirror) over every node.
  void GatherSample(const BrushStroke& stroke, const Point3& centre, bool keepMaximum);

  float brushSize_ = 1.0f;
  float brushStrength_ = 1.0f;
  int falloffType_ = kFalloffLinear;
  int mirrorEnable_ = 0;
  int mirrorAxis_ = 0;
  bool pointGather_ = false;
  bool updateOnSample_ = false;
  bool inPaintMode_ = false;
  int optionsShown_ = 0;
  int updateMeshesCount_ = 0;
  ReferenceTarget* canvasObject_ = nullptr;
  std::vector<PaintedNode> nodes_;
};

// The process's painter (what the core interface creates).
PainterInterface& ThePainter();
