#pragma once
// Object-space modifiers.
#include "host/class_id.h"
#include "host/io_result.h"
#include "host/mod_context.h"
#include "host/object.h"

class INode;
class ISave;
class ILoad;

class Modifier : public ReferenceTarget {
 public:
  SClass_ID SuperClassID() const override { return OSM_CLASS_ID; }

  // Changes os->obj in place; os->obj is of a class InputType() accepts.
  virtual void ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) = 0;
  virtual Interval LocalValidity(TimeValue) { return FOREVER; }
  virtual ChannelMask ChannelsUsed() { return GEOM_CHANNEL; }
  virtual ChannelMask ChannelsChanged() { return GEOM_CHANNEL; }
  virtual Class_ID InputType() { return defObjectClassID; }

  // The host's own modifier data comes first in the modifier's stream.
  virtual IOResult Save(ISave*) { return IO_OK; }
  virtual IOResult Load(ILoad*) { return IO_OK; }
  virtual IOResult SaveLocalData(ISave*, LocalModData*) { return IO_OK; }
  virtual IOResult LoadLocalData(ILoad*, LocalModData**) { return IO_OK; }
};
