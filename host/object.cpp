/*
 * Supplies the default conversion and the per-channel validity bookkeeping of pipeline objects; a
 * channel number out of range reads as NEVER and is ignored on writes.
 */
#include "host/object.h"

Object* Object::ConvertToType(TimeValue, Class_ID obtype) { return IsSubClassOf(obtype) ? this : nullptr; }

Interval Object::ChannelValidity(TimeValue, int nchan) const {
  return nchan >= 0 && nchan < NUM_OBJ_CHANS ? validity_[nchan] : NEVER;
}

void Object::SetChannelValidity(int nchan, const Interval& v) {
  if (nchan >= 0 && nchan < NUM_OBJ_CHANS) validity_[nchan] = v;
}

void Object::UpdateValidity(int nchan, const Interval& v) {
  if (nchan >= 0 && nchan < NUM_OBJ_CHANS) validity_[nchan] &= v;
}

Interval Object::ObjectValidity(TimeValue) const {
  Interval v = FOREVER;
  // The result is the time range that all channels share.
  for (const Interval& c : validity_) v &= c;
  return v;
}
