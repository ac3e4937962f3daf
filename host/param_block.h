#pragma once
// Parameter blocks: a description shared by a class (ids, internal names, types, flags,
// defaults, display names) and, per object, a block of values built from it. A parameter
// is a single value or a variable-length list (one entry per item, starting empty). Float
// values whose parameter is animatable can carry keyframes, read at any time with the
// interval over which the value holds.
#include <string>
#include <vector>

#include "host/interval.h"
#include "host/reference.h"

class INode;

using ParamID = short;
using BlockID = short;

// Type codes of the host. List parameters add TYPE_TAB, by-reference arguments TYPE_BYREF.
inline constexpr int TYPE_FLOAT = 0;
inline constexpr int TYPE_INT = 1;
inline constexpr int TYPE_RGBA = 2;
inline constexpr int TYPE_POINT3 = 3;
inline constexpr int TYPE_BOOL = 4;
inline constexpr int TYPE_STRING = 8;
inline constexpr int TYPE_INODE = 17;
inline constexpr int TYPE_VOID = 25;
inline constexpr int TYPE_TAB = 0x0800;
inline constexpr int TYPE_BYREF = 0x1000;
inline constexpr int TYPE_INT_TAB_BR = TYPE_INT | TYPE_TAB | TYPE_BYREF;  // 6145

// Parameter flags.
inline constexpr int P_ANIMATABLE = 0x0001;
inline constexpr int P_TV_SHOW_ALL = 0x0080;
inline constexpr int P_VARIABLE_SIZE = 0x1000;

// Block flags.
inline constexpr int P_AUTO_CONSTRUCT = 0x0002;
inline constexpr int P_AUTO_UI = 0x0004;

class ReferenceMaker;
class IParamBlock2;

// A parameter's accessor: told of every successful write of its parameter, after the new
// value is stored and before the block tells its dependents. owner is the maker that
// references the block (its first dependent), or nullptr.
class PBAccessor {
 public:
  constexpr PBAccessor() = default;
  virtual ~PBAccessor() = default;
  virtual void Set(IParamBlock2& block, ReferenceMaker* owner, ParamID id, int tabIndex, TimeValue t) = 0;
};

struct ParamDef {
  ParamID id = 0;
  std::wstring internalName;
  int type = TYPE_INT;  // base type: TYPE_FLOAT, TYPE_INT, TYPE_BOOL, TYPE_INODE, TYPE_STRING
  bool isTab = false;   // a per-item list
  int flags = 0;
  int displayNameRes = 0;  // string-table entry, 0 when none
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  std::wstring defaultString;
  int controlId = 0;               // dialog control, 0 when none
  PBAccessor* accessor = nullptr;  // not owned

  bool Animatable() const { return (flags & P_ANIMATABLE) != 0; }
  // The host's type code of the parameter as a whole.
  int TypeCode() const { return isTab ? (type | TYPE_TAB) : type; }
};

class ParamBlockDesc2 {
 public:
  BlockID id = 0;
  std::wstring internalName;
  int flags = 0;
  // The automatic rollout (P_AUTO_UI): dialog template and title string-table entry in the
  // class descriptor's module resources, and the rollout's flags.
  int dialogTemplate = 0;
  int rolloutTitle = 0;
  int rolloutFlags = 0;
  std::vector<ParamDef> params;  // in description order

  const ParamDef* GetParamDef(ParamID pid) const;
  const ParamDef* FindByName(const std::wstring& name) const;
  int IDtoIndex(ParamID pid) const;
  int Count() const { return static_cast<int>(params.size()); }
};

// One keyframe of an animated float: linear between keys, held before the first and
// after the last.
struct FloatKey {
  TimeValue time = 0;
  float value = 0.0f;
};

class IParamBlock2 : public ReferenceTarget {
 public:
  explicit IParamBlock2(const ParamBlockDesc2* desc);

  Class_ID ClassID() const override { return paramBlock2ClassID; }
  SClass_ID SuperClassID() const override { return PARAMETER_BLOCK2_CLASS_ID; }
  ReferenceTarget* Clone(RemapDir& remap) override;

  const ParamBlockDesc2* GetDesc() const { return desc_; }
  BlockID ID() const { return desc_->id; }

  // Reads. Each returns false and leaves v untouched when the id is unknown, the tab index
  // is outside the list, or the type does not convert (ints, bools and floats convert to
  // one another; nodes and strings only to themselves). The validity is intersected with
  // the interval over which the value holds.
  bool GetValue(ParamID id, TimeValue t, float& v, Interval& valid, int tabIndex = 0) const;
  bool GetValue(ParamID id, TimeValue t, int& v, Interval& valid, int tabIndex = 0) const;
  bool GetValue(ParamID id, TimeValue t, INode*& v, Interval& valid, int tabIndex = 0) const;
  bool GetValue(ParamID id, TimeValue t, std::wstring& v, Interval& valid, int tabIndex = 0) const;
  // Convenience reads returning 0, 0.0, none or "" on failure.
  int GetInt(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
  float GetFloat(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
  INode* GetINode(ParamID id, TimeValue t = 0, int tabIndex = 0) const;
  std::wstring GetStr(ParamID id, TimeValue t = 0, int tabIndex = 0) const;

  // Writes a constant value (an animated float loses its keys). Returns false when the id
  // is unknown, the index is outside the list or the type does not convert. Dependents
  // are told of the change.
  bool SetValue(ParamID id, TimeValue t, float v, int tabIndex = 0);
  bool SetValue(ParamID id, TimeValue t, int v, int tabIndex = 0);
  bool SetValue(ParamID id, TimeValue t, INode* v, int tabIndex = 0);
  bool SetValue(ParamID id, TimeValue t, const std::wstring& v, int tabIndex = 0);
  // Sets a keyframe of an animatable float; replaces a key at the same time.
  bool SetKey(ParamID id, int tabIndex, TimeValue t, float v);
  int NumKeys(ParamID id, int tabIndex = 0) const;

  // List size; 0 for single parameters and unknown ids.
  int Count(ParamID id) const;
  // Resizes a list; new entries take the parameter's default.
  bool SetCount(ParamID id, int n);
  bool Delete(ParamID id, int start, int num);
  bool Insert(ParamID id, int at);

  // The id of the parameter written last, for refreshing its controls.
  ParamID LastNotifyParamID() const { return lastNotified_; }
  // The maker that references the block (its first dependent), or nullptr.
  ReferenceMaker* GetOwner() const { return Dependents().empty() ? nullptr : Dependents().front(); }

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    INode* node = nullptr;
    std::wstring s;
    std::vector<FloatKey> keys;  // empty: constant f
  };
  struct Slot {
    const ParamDef* def = nullptr;
    std::vector<Value> entries;  // one for single parameters
  };

  const Slot* Find(ParamID id) const;
  Slot* Find(ParamID id);
  const Value* Entry(ParamID id, int tabIndex, const ParamDef** def) const;
  Value* Entry(ParamID id, int tabIndex, const ParamDef** def);
  static Value DefaultValue(const ParamDef& def);
  static float FloatAt(const Value& v, TimeValue t, Interval& valid);
  // After a value is written: the parameter's accessor, then Changed.
  void ValueWritten(ParamID id, int tabIndex, TimeValue t);
  // Records the id and tells the dependents.
  void Changed(ParamID id);

  const ParamBlockDesc2* desc_;
  std::vector<Slot> slots_;
  ParamID lastNotified_ = -1;
};

// Builds a block from its description for the given owner.
IParamBlock2* CreateParameterBlock2(const ParamBlockDesc2* desc, ReferenceMaker* owner);
