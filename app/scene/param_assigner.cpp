/*
 * Checks JSON values against parameter definitions and writes them to the parameter block. Set,
 * SetEntry and Replay find the definition and the list entry, then hand over to Assign, which
 * converts by type, writes and logs the assignment. Record exports that log as JSON, and Replay
 * takes one such record back. Wrong input throws an error that names its place, while a value
 * outside its usual range only adds a note to outOfRange_.
 */
#include "app/scene/param_assigner.h"

#include <cmath>

#include "app/io/app_error.h"
#include "app/scene/nearest_names.h"
#include "app/scene/param_meanings.h"
#include "host/scene.h"
#include "host/wstr.h"

using nlohmann::json;

namespace {
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw AppError(where + ": " + what); }

std::vector<std::string> NodeNames(const Scene& scene) {
  std::vector<std::string> names;
  for (int i = 0; i < scene.NumNodes(); ++i) names.push_back(ToUtf8(scene.GetNode(i)->GetName()));
  return names;
}

TimeValue FrameToTicks(const json& frame, const std::string& where) {
  if (!frame.is_number()) Fail(where, "a key's frame must be a number");
  const double ticks = std::round(frame.get<double>() * TICKS_PER_FRAME);
  // The bound keeps the value well inside 32 bits, whose limit is about 2.1e9, so the cast below
  // cannot overflow.
  if (!std::isfinite(ticks) || std::fabs(ticks) > 1.0e9) Fail(where, "key frame out of range");
  return static_cast<TimeValue>(ticks);
}

float FiniteFloat(const json& v, const std::string& where) {
  const double d = v.get<double>();
  // The largest float is about 3.4e38, so a value that passes does not become infinite in the
  // cast.
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Fail(where, "number out of range");
  return static_cast<float>(d);
}
}  // namespace

std::vector<std::string> ParamAssigner::Names() const {
  std::vector<std::string> names;
  for (const ParamDef& d : block_.GetDesc()->params) names.push_back(ToUtf8(d.internalName));
  return names;
}

const ParamDef& ParamAssigner::Find(const std::string& name, const std::string& where) const {
  const ParamDef* def = block_.GetDesc()->FindByName(FromUtf8(name));
  if (!def) Fail(where, "unknown parameter '" + name + "'" + DidYouMean(name, Names()));
  return *def;
}

void ParamAssigner::Set(const std::string& name, const json& value, const std::string& where) {
  const ParamDef& def = Find(name, where);
  if (!def.isTab) {
    Assign(def, 0, value, where);
    return;
  }
  if (!value.is_array())
    Fail(where, name + " has one entry per channel: give an array of " + std::to_string(block_.Count(def.id)) + " values");
  // The array must match the list's current length, so the lists need their final size before this
  // call.
  if (static_cast<int>(value.size()) != block_.Count(def.id))
    Fail(where, name + " has " + std::to_string(block_.Count(def.id)) + " entries (one per channel), not " +
                    std::to_string(value.size()));
  // Entries are written one by one: if entry 2 is rejected, entries 0 and 1 are already set and
  // logged.
  for (size_t i = 0; i < value.size(); ++i) Assign(def, static_cast<int>(i), value[i], where + "[" + std::to_string(i) + "]");
}

void ParamAssigner::SetEntry(const std::string& name, int tab, const json& value, const std::string& where) {
  const ParamDef& def = Find(name, where);
  if (!def.isTab) Fail(where, name + " is not a per-channel parameter; set it under modifier.parameters");
  Assign(def, tab, value, where);
}

// An object value means animation keys and is tested first, because it is judged by its form and
// not by the parameter's type. Each other value must suit the type of def. The write's result ends
// up in ok, and a refusal by the block throws, so the log holds only assignments that succeeded.
void ParamAssigner::Assign(const ParamDef& def, int tab, const json& value, const std::string& where) {
  const std::string name = ToUtf8(def.internalName);
  bool ok = false;
  if (value.is_object()) {
    if (value.size() != 1 || !value.contains("keys")) Fail(where, "expected a value or {\"keys\": [[frame, value], ...]}");
    if (def.type != TYPE_FLOAT || !def.Animatable()) Fail(where, name + " is not animatable; give a single value");
    const json& keys = value["keys"];
    if (!keys.is_array() || keys.empty()) Fail(where, "keys must be a non-empty array of [frame, value] pairs");
    // Each key is checked and written in turn, so an error in a later key leaves the earlier ones
    // in the block, though nothing is logged.
    for (size_t k = 0; k < keys.size(); ++k) {
      const std::string at = where + ".keys[" + std::to_string(k) + "]";
      if (!keys[k].is_array() || keys[k].size() != 2 || !keys[k][1].is_number()) Fail(at, "expected [frame, value]");
      const float v = FiniteFloat(keys[k][1], at);
      CheckRange(name, v, at);
      ok = block_.SetKey(def.id, tab, FrameToTicks(keys[k][0], at), v);
      if (!ok) break;
    }
  } else if (def.type == TYPE_INODE) {
    if (!value.is_null() && !value.is_string()) Fail(where, name + " takes a node name");
    // A JSON null leaves this null and so clears the reference; a name that is not found is an
    // error.
    INode* node = nullptr;
    if (value.is_string()) {
      node = scene_.FindNode(FromUtf8(value.get<std::string>()));
      if (!node)
        Fail(where, "no node named '" + value.get<std::string>() + "'" + DidYouMean(value.get<std::string>(), NodeNames(scene_)));
    }
    ok = block_.SetValue(def.id, 0, node, tab);
  } else if (def.type == TYPE_STRING) {
    if (!value.is_string()) Fail(where, name + " takes a string");
    ok = block_.SetValue(def.id, 0, FromUtf8(value.get<std::string>()), tab);
  } else if (def.type == TYPE_FLOAT) {
    if (!value.is_number()) Fail(where, name + " takes a number");
    const float v = FiniteFloat(value, where);
    CheckRange(name, v, where);
    ok = block_.SetValue(def.id, 0, v, tab);
  } else {  // int and bool
    int v = 0;
    // True and false are stored as 1 and 0. A number written as 2.0 parses as floating point and
    // is refused.
    if (value.is_boolean()) v = value.get<bool>() ? 1 : 0;
    else if (value.is_number_integer() && value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX)
      v = static_cast<int>(value.get<int64_t>());
    else Fail(where, name + " takes an integer");
    CheckRange(name, v, where);
    ok = block_.SetValue(def.id, 0, v, tab);
  }
  if (!ok) Fail(where, "cannot set " + name + (def.isTab ? " entry " + std::to_string(tab) : ""));
  // The value is kept as the JSON that was given, so keys and node names survive a save. Setting a
  // parameter again adds a second entry, and replaying in order lets the last one win. The log
  // points at the definition, so the block's descriptor must outlive it.
  record_.push_back({&def, tab, value});
}

void ParamAssigner::CheckRange(const std::string& name, double value, const std::string& where) {
  const ParamMeaning* meaning = FindParamMeaning(name);
  // Parameters without a known meaning get no range check.
  if (!meaning) return;
  if (const auto note = OutOfRangeNote(*meaning, value)) outOfRange_.push_back(where + ": " + *note);
}

json ParamAssigner::Record() const {
  json record = json::array();
  for (const Assignment& a : record_)
    record.push_back({{"name", ToUtf8(a.def->internalName)}, {"tab", a.tab}, {"value", a.value}});
  return record;
}

// Takes one element of the array that Record makes. It goes through Assign, so the replayed value
// passes the same checks and is logged again, which lets a restored scene be saved with its
// parameters.
void ParamAssigner::Replay(const json& r, size_t index, const std::string& where) {
  const std::string at = where + " parameter record " + std::to_string(index);
  if (!r.is_object() || !r.contains("name") || !r["name"].is_string() || !r.contains("tab") || !r["tab"].is_number_integer() ||
      !r.contains("value"))
    Fail(at, "malformed parameter record");
  const ParamDef& def = Find(r["name"].get<std::string>(), at);
  const int64_t tab = r["tab"].get<int64_t>();
  // A parameter that is not a list accepts entry 0 alone. For a list of 4, entries 0 to 3 pass, so
  // the lists must be sized before the replay.
  if (tab < 0 || tab >= (def.isTab ? block_.Count(def.id) : 1)) Fail(at, "entry outside the parameter's list");
  Assign(def, static_cast<int>(tab), r["value"], at);
}
