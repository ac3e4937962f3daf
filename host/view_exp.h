#pragma once
// A viewport: its graphics window, and the nodes a hit test of one click logged, closest
// first.
#include <vector>

#include "host/graphics_window.h"

class INode;

class ViewExp {
 public:
  GraphicsWindow* getGW() { return &gw_; }

  void LogHit(INode* node) { hits_.push_back(node); }
  void ClearHitList() { hits_.clear(); }
  int HitCount() const { return static_cast<int>(hits_.size()); }
  INode* GetClosestHit() const { return hits_.empty() ? nullptr : hits_.front(); }

 private:
  GraphicsWindow gw_;
  std::vector<INode*> hits_;
};
