#pragma once
// Pipeline objects: the base Object with its channel validities and conversions, and the
// object state that flows through a modifier stack.
#include <algorithm>
#include <iterator>

#include "host/class_id.h"
#include "host/interval.h"
#include "host/matrix3.h"
#include "host/reference.h"

using ChannelMask = uint32_t;
inline constexpr ChannelMask TOPO_CHANNEL = 1 << 0;
inline constexpr ChannelMask GEOM_CHANNEL = 1 << 1;
inline constexpr ChannelMask TEXMAP_CHANNEL = 1 << 2;
inline constexpr ChannelMask MTL_CHANNEL = 1 << 3;
inline constexpr ChannelMask SELECT_CHANNEL = 1 << 4;
inline constexpr ChannelMask SUBSEL_TYPE_CHANNEL = 1 << 5;
inline constexpr ChannelMask DISP_ATTRIB_CHANNEL = 1 << 6;
inline constexpr ChannelMask VERTCOLOR_CHANNEL = 1 << 7;

inline constexpr int TOPO_CHAN_NUM = 0;
inline constexpr int GEOM_CHAN_NUM = 1;
inline constexpr int TEXMAP_CHAN_NUM = 2;
inline constexpr int MTL_CHAN_NUM = 3;
inline constexpr int SELECT_CHAN_NUM = 4;
inline constexpr int SUBSEL_TYPE_CHAN_NUM = 5;
inline constexpr int DISP_ATTRIB_CHAN_NUM = 6;
inline constexpr int VERT_COLOR_CHAN_NUM = 7;
inline constexpr int NUM_OBJ_CHANS = 8;

class Object : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  // True for the object's own class and for the classes it counts as (deformable,
  // mappable). A triangle-mesh object is not a polygon-mesh object and vice versa.
  virtual bool IsSubClassOf(Class_ID classID) const { return classID == ClassID(); }
  virtual bool CanConvertToType(Class_ID obtype) const { return IsSubClassOf(obtype); }
  // Returns this object when it already is of the class, a new object the caller deletes
  // when it differs from this, or nullptr when no conversion exists.
  virtual Object* ConvertToType(TimeValue t, Class_ID obtype);
  // An independent copy of the object, channels and validities included.
  virtual Object* CloneObject() const = 0;
  // Makes this object a copy of `from`, as CloneObject would, in the storage this object
  // already holds; false (and this object unchanged) when `from` is of another class. A stack
  // evaluated frame after frame reuses its last result this way instead of allocating anew.
  virtual bool CopyFrom(const Object& /*from*/) { return false; }
  // The same when this object already holds `from`'s content in the channels `unchanged`
  // (an earlier copy whose source has not announced a change there since): an object may
  // leave those channels as they are and copy only the rest. Plain objects copy everything.
  virtual bool CopyChangedFrom(const Object& from, ChannelMask /*unchanged*/) { return CopyFrom(from); }
  // The object's deformable points in object space; objects without points have none.
  virtual int NumPoints() const { return 0; }
  virtual Point3 GetPoint(int) const { return {}; }
  virtual void DeleteThis() { delete this; }

  Interval ChannelValidity(TimeValue t, int nchan) const;
  void SetChannelValidity(int nchan, const Interval& v);
  // Intersects channel nchan's validity with v.
  void UpdateValidity(int nchan, const Interval& v);
  // The intersection of every channel's validity.
  virtual Interval ObjectValidity(TimeValue t) const;

  // Branches of the pipeline below a compound object; plain objects have none.
  virtual int NumPipeBranches(bool /*selected*/ = true) const { return 0; }
  virtual Object* GetPipeBranch(int, bool /*selected*/ = true) { return nullptr; }

 protected:
  void CopyValiditiesFrom(const Object& from) { std::copy(std::begin(from.validity_), std::end(from.validity_), validity_); }

  Interval validity_[NUM_OBJ_CHANS] = {FOREVER, FOREVER, FOREVER, FOREVER, FOREVER, FOREVER, FOREVER, FOREVER};
};

// The state of an object at one point of the pipeline.
struct ObjectState {
  Object* obj = nullptr;
  Matrix3 tm;
  Interval tmValid = FOREVER;

  ObjectState() = default;
  explicit ObjectState(Object* o) : obj(o) {}
  Interval Validity(TimeValue t) const { return obj ? obj->ObjectValidity(t) : NEVER; }
};
