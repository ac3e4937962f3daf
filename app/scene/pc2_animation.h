#pragma once
// An animation of a node's mesh from a PC2 file, as a modifier below kelvane on the node's
// stack. Frame f reads the cache at sample (f - start frame) / sample rate, linearly between
// samples and held at the first and last sample. Samples are read from the file as frames
// need them (the two last read are kept), so a long cache is never held whole.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/io/pc2_file.h"
#include "app/io/pc2_sample_file.h"
#include "host/modifier.h"

inline constexpr Class_ID PC2_ANIMATION_CLASS_ID{0x4B6C5032, 0x416E696D};

class PC2Animation : public Modifier {
 public:
  // The cache must hold at least one sample, a finite positive sample rate and as many
  // points as the mesh it will animate (the scene builder checks all three).
  explicit PC2Animation(PointCacheData cache);
  explicit PC2Animation(std::unique_ptr<PC2SampleFile> file);

  Class_ID ClassID() const override { return PC2_ANIMATION_CLASS_ID; }
  // Replaces the positions of a mesh whose vertex count matches; leaves anything else
  // unchanged. Throws nothing: a sample the file no longer holds leaves the mesh as it
  // came and is reported by ReadError.
  void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) override;
  // The instant t while the cache moves, forever for a single sample.
  Interval LocalValidity(TimeValue t) override;
  // While bypassed the mesh passes unchanged (its rest pose).
  void SetBypassed(bool bypassed) { bypassed_ = bypassed; }

  // Positions at time t into out (numPoints entries); false when a sample could not be read.
  bool SampleAt(TimeValue t, std::vector<Point3>& out) const;
  const PC2Header& Header() const { return header_; }
  // The first failed read, e.g. "cannot read anim.pc2: sample 12 is missing".
  const std::optional<std::string>& ReadError() const { return readError_; }

 private:
  // Sample s, read from memory or the file into one of the two kept buffers (not the one
  // holding `keep`); nullptr when the file could not give it.
  const Point3* Sample(int s, const Point3* keep = nullptr) const;

  PC2Header header_;
  std::optional<PointCacheData> memory_;
  std::unique_ptr<PC2SampleFile> file_;
  mutable std::vector<Point3> kept_[2];
  mutable int keptSample_[2] = {-1, -1};
  mutable int nextSlot_ = 0;
  mutable std::optional<std::string> readError_;
  std::vector<Point3> scratch_;
  bool bypassed_ = false;
};
