#pragma once
// An animation of a node's mesh from a PC2 file, as a modifier below kelvane on the node's
// stack. Frame f reads the cache at sample (f - start frame) / sample rate, linearly between
// samples and held at the first and last sample.
#include <vector>

#include "app/pc2_file.h"
#include "host/modifier.h"

inline constexpr Class_ID PC2_ANIMATION_CLASS_ID{0x4B6C5032, 0x416E696D};

class PC2Animation : public Modifier {
 public:
  // The cache must hold at least one sample, a finite positive sample rate and as many
  // points as the mesh it will animate (the scene builder checks all three).
  explicit PC2Animation(PointCacheData cache) : cache_(std::move(cache)) {}

  Class_ID ClassID() const override { return PC2_ANIMATION_CLASS_ID; }
  // Replaces the positions of a mesh whose vertex count matches; leaves anything else
  // unchanged. Throws nothing.
  void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) override;
  // The instant t while the cache moves, forever for a single sample.
  Interval LocalValidity(TimeValue t) override;
  // While bypassed the mesh passes unchanged (its rest pose).
  void SetBypassed(bool bypassed) { bypassed_ = bypassed; }

  // Positions at time t into out (numPoints entries).
  void SampleAt(TimeValue t, std::vector<Point3>& out) const;
  const PointCacheData& Cache() const { return cache_; }

 private:
  PointCacheData cache_;
  std::vector<Point3> scratch_;
  bool bypassed_ = false;
};
