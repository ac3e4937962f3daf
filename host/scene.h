#pragma once
// The scene: owns nodes and modifiers, and holds the current time and the view redraws
// that the host's core interface offers.
#include <memory>
#include <string>
#include <vector>

#include "host/modifier.h"
#include "host/node.h"
#include "host/pick_mode.h"

// Redraw flags of RedrawViews.
inline constexpr DWORD REDRAW_BEGIN = 1;
inline constexpr DWORD REDRAW_INTERACTIVE = 2;
inline constexpr DWORD REDRAW_END = 4;
inline constexpr DWORD REDRAW_NORMAL = 8;

class Interface {
 public:
  TimeValue GetTime() const { return time_; }
  void SetTime(TimeValue t) { time_ = t; }
  void RedrawViews(TimeValue, DWORD flags = REDRAW_NORMAL) {
    ++redraws_;
    lastRedrawFlags_ = flags;
  }
  int RedrawCount() const { return redraws_; }
  DWORD LastRedrawFlags() const { return lastRedrawFlags_; }

  // An instance of a class the host provides itself (host/core_instances.cpp): the
  // painter, while it is installed. nullptr for every other class.
  Animatable* CreateInstance(SClass_ID superID, const Class_ID& classID);
  // Takes the painter out of the host or puts it back (a host without the painter tool).
  void SetPainterInstalled(bool installed) { painterInstalled_ = installed; }

  // Pick modes (host/pick_mode.h). SetPickMode leaves the current mode (ExitMode), then
  // enters the new one (EnterMode); ClearPickMode leaves it.
  void SetPickMode(PickModeCallback* mode);
  void ClearPickMode();
  PickModeCallback* GetCurPickMode() const { return pickMode_; }
  // The node under the cursor when filter (if any) accepts it, else nullptr.
  INode* PickNode(HWND hWnd, IPoint2 pt, PickNodeCallback* filter = nullptr);
  // A left click over node (nullptr: empty space) while a pick mode runs: its hit test,
  // then, on a hit, its pick. Returns whether the hit test found something.
  bool ClickInViewport(INode* node);
  // A right click while a pick mode runs.
  void RightClickInViewport();

 private:
  TimeValue time_ = 0;
  int redraws_ = 0;
  DWORD lastRedrawFlags_ = 0;
  bool painterInstalled_ = true;
  PickModeCallback* pickMode_ = nullptr;
  INode* underCursor_ = nullptr;
};

// The host's core interface, one per process.
Interface* GetCOREInterface();

class Scene {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // The scene owns the node and the object.
  INode* CreateNode(const std::wstring& name, Object* obj);
  // Tells the node's dependents that it goes away, then deletes it.
  void DeleteNode(INode* node);
  INode* FindNode(const std::wstring& name) const;
  int NumNodes() const { return static_cast<int>(nodes_.size()); }
  INode* GetNode(int i) const { return nodes_[static_cast<size_t>(i)].get(); }

  // Puts a modifier on top of the node's stack. The scene owns each modifier once, however
  // many nodes it is applied to.
  void ApplyModifier(INode* node, Modifier* mod);

 private:
  std::vector<std::unique_ptr<INode>> nodes_;
  std::vector<std::unique_ptr<Modifier>> modifiers_;
};
