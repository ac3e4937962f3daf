#pragma once
// Object-space modifiers.
#include "host/class_id.h"
#include "host/io_result.h"
#include "host/mod_context.h"
#include "host/object.h"

class Box3;
class INode;
class ViewExp;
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

  // Viewport drawing of the modifier's own aids while its node is drawn, and the world
  // box those aids need; by default nothing is drawn and the box is left as it came.
  virtual int Display(TimeValue, INode*, ViewExp*, int /*flags*/, ModContext*) { return 0; }
  virtual void GetWorldBoundBox(TimeValue, INode*, ViewExp*, Box3&, ModContext*) {}

  // The host's own modifier data comes first in the modifier's stream.
  virtual IOResult Save(ISave*) { return IO_OK; }
  virtual IOResult Load(ILoad*) { return IO_OK; }
  virtual IOResult SaveLocalData(ISave*, LocalModData*) { return IO_OK; }
  virtual IOResult LoadLocalData(ILoad*, LocalModData**) { return IO_OK; }
};
