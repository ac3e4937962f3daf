/*
 * Holds a block's values in slots that follow its description's parameters and finds them by a
 * linear search on the id. Value reads and writes go through Entry, which checks id and index,
 * then test the type; float reads continue in FloatAt for keyframes. A successful SetValue ends in
 * ValueWritten, which runs the accessor and then Changed, while key and list edits call Changed
 * directly and bypass the accessor. Slots point into the description, so it must outlive the block
 * unchanged.
 */
#include "host/param_block.h"

#include <algorithm>
#include <cmath>

const ParamDef* ParamBlockDesc2::GetParamDef(ParamID pid) const {
  for (const ParamDef& d : params)
    if (d.id == pid) return &d;
  return nullptr;
}

const ParamDef* ParamBlockDesc2::FindByName(const std::wstring& name) const {
  for (const ParamDef& d : params)
    if (d.internalName == name) return &d;
  return nullptr;
}

int ParamBlockDesc2::IDtoIndex(ParamID pid) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].id == pid) return static_cast<int>(i);
  return -1;
}

IParamBlock2::IParamBlock2(const ParamBlockDesc2* desc) : desc_(desc) {
  for (const ParamDef& d : desc->params) {
    Slot s;
    s.def = &d;
    if (!d.isTab) s.entries.push_back(DefaultValue(d));
    slots_.push_back(std::move(s));
  }
}

// Node pointers are copied as they are, so the clone names the same nodes as the original.
ReferenceTarget* IParamBlock2::Clone(RemapDir&) {
  auto* copy = new IParamBlock2(desc_);
  copy->slots_ = slots_;
  return copy;
}

IParamBlock2::Value IParamBlock2::DefaultValue(const ParamDef& def) {
  Value v;
  v.f = def.defaultFloat;
  v.i = def.defaultInt;
  v.s = def.defaultString;
  return v;
}

const IParamBlock2::Slot* IParamBlock2::Find(ParamID id) const {
  for (const Slot& s : slots_)
    if (s.def->id == id) return &s;
  return nullptr;
}

IParamBlock2::Slot* IParamBlock2::Find(ParamID id) { return const_cast<Slot*>(static_cast<const IParamBlock2*>(this)->Find(id)); }

// A single parameter ignores tabIndex and resolves to its one entry; a list refuses an index
// outside its size, so an empty list refuses all. *def is set only on success.
const IParamBlock2::Value* IParamBlock2::Entry(ParamID id, int tabIndex, const ParamDef** def) const {
  const Slot* s = Find(id);
  if (!s) return nullptr;
  const int index = s->def->isTab ? tabIndex : 0;
  if (index < 0 || index >= static_cast<int>(s->entries.size())) return nullptr;
  *def = s->def;
  return &s->entries[static_cast<size_t>(index)];
}

IParamBlock2::Value* IParamBlock2::Entry(ParamID id, int tabIndex, const ParamDef** def) {
  return const_cast<Value*>(static_cast<const IParamBlock2*>(this)->Entry(id, tabIndex, def));
}

float IParamBlock2::FloatAt(const Value& v, TimeValue t, Interval& valid) {
  const auto& k = v.keys;
  if (k.empty()) return v.f;
  // With this test and the next, a time on or outside the end keys returns the end value, which
  // also covers a single key. What remains lies strictly between the first and last key.
  if (t <= k.front().time) {
    valid &= Interval(TIME_NegInfinity, k.front().time);
    return k.front().value;
  }
  if (t >= k.back().time) {
    valid &= Interval(k.back().time, TIME_PosInfinity);
    return k.back().value;
  }
  // Both hi and lo exist after the end tests. A t exactly on an inner key makes that key lo, and u
  // becomes 0.
  const auto hi = std::upper_bound(k.begin(), k.end(), t, [](TimeValue a, const FloatKey& b) { return a < b.time; });
  const auto lo = hi - 1;
  // A flat stretch holds over its whole span, so the validity need not shrink to one instant.
  if (lo->value == hi->value) {
    valid &= Interval(lo->time, hi->time);
    return lo->value;
  }
  // The value changes from instant to instant here, so it is valid at t alone. Keys (0, 1.0) and
  // (100, 3.0) read at 25 give u = 0.25 and 1.0 + 2.0 * 0.25 = 1.5.
  valid &= Interval(t, t);
  const double u = static_cast<double>(t - lo->time) / static_cast<double>(hi->time - lo->time);
  return static_cast<float>(lo->value + (hi->value - lo->value) * u);
}

static bool IsNumeric(int type) { return type == TYPE_FLOAT || type == TYPE_INT || type == TYPE_BOOL; }

bool IParamBlock2::GetValue(ParamID id, TimeValue t, float& v, Interval& valid, int tabIndex) const {
  const ParamDef* d = nullptr;
  const Value* e = Entry(id, tabIndex, &d);
  if (!e || !IsNumeric(d->type)) return false;
  v = d->type == TYPE_FLOAT ? FloatAt(*e, t, valid) : static_cast<float>(e->i);
  return true;
}

bool IParamBlock2::GetValue(ParamID id, TimeValue t, int& v, Interval& valid, int tabIndex) const {
  const ParamDef* d = nullptr;
  const Value* e = Entry(id, tabIndex, &d);
  if (!e || !IsNumeric(d->type)) return false;
  if (d->type == TYPE_FLOAT) {
    const float f = FloatAt(*e, t, valid);
    // Casting NaN, infinity or 2^31 to int is undefined, so magnitudes from 2^31 up are refused
    // with v untouched. Accepted values are cut toward zero: 2.9 reads as 2, -2.9 as -2.
    if (!std::isfinite(f) || std::fabs(f) >= 2147483648.0f) return false;
    v = static_cast<int>(f);
  } else {
    v = e->i;
  }
  return true;
}

bool IParamBlock2::GetValue(ParamID id, TimeValue, INode*& v, Interval&, int tabIndex) const {
  const ParamDef* d = nullptr;
  const Value* e = Entry(id, tabIndex, &d);
  if (!e || d->type != TYPE_INODE) return false;
  v = e->node;
  return true;
}

bool IParamBlock2::GetValue(ParamID id, TimeValue, std::wstring& v, Interval&, int tabIndex) const {
  const ParamDef* d = nullptr;
  const Value* e = Entry(id, tabIndex, &d);
  if (!e || d->type != TYPE_STRING) return false;
  v = e->s;
  return true;
}

int IParamBlock2::GetInt(ParamID id, TimeValue t, int tabIndex) const {
  int v = 0;
  Interval valid = FOREVER;
  GetValue(id, t, v, valid, tabIndex);
  return v;
}

float IParamBlock2::GetFloat(ParamID id, TimeValue t, int tabIndex) const {
  float v = 0.0f;
  Interval valid = FOREVER;
  GetValue(id, t, v, valid, tabIndex);
  return v;
}

INode* IParamBlock2::GetINode(ParamID id, TimeValue t, int tabIndex) const {
  INode* v = nullptr;
  Interval valid = FOREVER;
  GetValue(id, t, v, valid, tabIndex);
  return v;
}

std::wstring IParamBlock2::GetStr(ParamID id, TimeValue t, int tabIndex) const {
  std::wstring v;
  Interval valid = FOREVER;
  GetValue(id, t, v, valid, tabIndex);
  return v;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue t, float v, int tabIndex) {
  const ParamDef* d = nullptr;
  Value* e = Entry(id, tabIndex, &d);
  if (!e || !IsNumeric(d->type)) return false;
  if (d->type == TYPE_FLOAT) {
    e->f = v;
    // FloatAt ignores f while keys exist, so without this the written constant would not show.
    e->keys.clear();
  } else {
    // Tested before the store, so a refused value changes nothing and notifies nobody.
    if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0f) return false;
    e->i = static_cast<int>(v);
  }
  ValueWritten(id, tabIndex, t);
  return true;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue t, int v, int tabIndex) {
  const ParamDef* d = nullptr;
  Value* e = Entry(id, tabIndex, &d);
  if (!e || !IsNumeric(d->type)) return false;
  if (d->type == TYPE_FLOAT) return SetValue(id, t, static_cast<float>(v), tabIndex);
  e->i = v;
  ValueWritten(id, tabIndex, t);
  return true;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue t, INode* v, int tabIndex) {
  const ParamDef* d = nullptr;
  Value* e = Entry(id, tabIndex, &d);
  if (!e || d->type != TYPE_INODE) return false;
  e->node = v;
  ValueWritten(id, tabIndex, t);
  return true;
}

bool IParamBlock2::SetValue(ParamID id, TimeValue t, const std::wstring& v, int tabIndex) {
  const ParamDef* d = nullptr;
  Value* e = Entry(id, tabIndex, &d);
  if (!e || d->type != TYPE_STRING) return false;
  e->s = v;
  ValueWritten(id, tabIndex, t);
  return true;
}

bool IParamBlock2::SetKey(ParamID id, int tabIndex, TimeValue t, float v) {
  const ParamDef* d = nullptr;
  Value* e = Entry(id, tabIndex, &d);
  if (!e || d->type != TYPE_FLOAT || !d->Animatable()) return false;
  auto& k = e->keys;
  // Finds the first key at or after t, which is either the key to replace or the place to insert
  // before. Keys thus stay sorted with distinct times, as FloatAt's search and its division by
  // hi->time - lo->time need.
  auto it = std::lower_bound(k.begin(), k.end(), t, [](const FloatKey& a, TimeValue b) { return a.time < b; });
  if (it != k.end() && it->time == t) it->value = v;
  else k.insert(it, FloatKey{t, v});
  Changed(id);
  return true;
}

int IParamBlock2::NumKeys(ParamID id, int tabIndex) const {
  const ParamDef* d = nullptr;
  const Value* e = Entry(id, tabIndex, &d);
  return e ? static_cast<int>(e->keys.size()) : 0;
}

int IParamBlock2::Count(ParamID id) const {
  const Slot* s = Find(id);
  return s && s->def->isTab ? static_cast<int>(s->entries.size()) : 0;
}

bool IParamBlock2::SetCount(ParamID id, int n) {
  Slot* s = Find(id);
  if (!s || !s->def->isTab || n < 0) return false;
  s->entries.resize(static_cast<size_t>(n), DefaultValue(*s->def));
  Changed(id);
  return true;
}

bool IParamBlock2::Delete(ParamID id, int start, int num) {
  Slot* s = Find(id);
  if (!s || !s->def->isTab || start < 0 || num <= 0 || start >= static_cast<int>(s->entries.size())) return false;
  // A count past the end is clipped: start 3 and num 10 on five entries erase entries 3 and 4.
  const int end = std::min(static_cast<int>(s->entries.size()), start + num);
  s->entries.erase(s->entries.begin() + start, s->entries.begin() + end);
  Changed(id);
  return true;
}

bool IParamBlock2::Insert(ParamID id, int at) {
  Slot* s = Find(id);
  if (!s || !s->def->isTab || at < 0 || at > static_cast<int>(s->entries.size())) return false;
  s->entries.insert(s->entries.begin() + at, DefaultValue(*s->def));
  Changed(id);
  return true;
}

// An accessor that writes other parameters of the block re-enters here for each of them. Calling
// Changed last leaves this id, not theirs, as the last notified one.
void IParamBlock2::ValueWritten(ParamID id, int tabIndex, TimeValue t) {
  const ParamDef* d = desc_->GetParamDef(id);
  if (d && d->accessor) d->accessor->Set(*this, GetOwner(), id, tabIndex, t);
  Changed(id);
}

void IParamBlock2::Changed(ParamID id) {
  // Recorded first, so a dependent handling the message can already ask LastNotifyParamID which
  // parameter changed.
  lastNotified_ = id;
  NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

IParamBlock2* CreateParameterBlock2(const ParamBlockDesc2* desc, ReferenceMaker*) { return new IParamBlock2(desc); }
