/*
 * Builds tagged values, finds functions in descriptors and checks calls made by name before they
 * are dispatched. CallFunctionByName looks up, checks and invokes in that order and stops at the
 * first failure, so an implementation called this way gets an argument list that matches its
 * descriptor. Published descriptors sit in one process-wide list, which lookups scan in
 * registration order.
 */
#include "host/function_publishing.h"

#include <algorithm>

// Like the other factories, starts from a default value, so the members the tag does not name keep
// their defaults. The Load functions assign such a value whole, which also clears what was held
// before.
FPValue FPValue::Float(float v) {
  FPValue r;
  r.type = TYPE_FLOAT;
  r.f = v;
  return r;
}

FPValue FPValue::Int(int v) {
  FPValue r;
  r.type = TYPE_INT;
  r.i = v;
  return r;
}

FPValue FPValue::Point(const Point3& v) {
  FPValue r;
  r.type = TYPE_POINT3;
  r.p = v;
  return r;
}

FPValue FPValue::String(std::wstring v) {
  FPValue r;
  r.type = TYPE_STRING;
  r.s = std::move(v);
  return r;
}

FPValue FPValue::Node(INode* v) {
  FPValue r;
  r.type = TYPE_INODE;
  r.n = v;
  return r;
}

FPValue FPValue::IntTabByRef(Tab<int>* v) {
  FPValue r;
  r.type = TYPE_INT_TAB_BR;
  r.intTab = v;
  return r;
}

// The result points into the functions vector, so adding or removing functions can invalidate it.
const FPFunctionDef* FPInterfaceDesc::FindFunction(const std::wstring& name) const {
  auto it = std::find_if(functions.begin(), functions.end(), [&](const FPFunctionDef& f) { return f.internal_name == name; });
  return it == functions.end() ? nullptr : &*it;
}

const FPFunctionDef* FPInterfaceDesc::GetFunction(FunctionID fid) const {
  auto it = std::find_if(functions.begin(), functions.end(), [&](const FPFunctionDef& f) { return f.ID == fid; });
  return it == functions.end() ? nullptr : &*it;
}

std::wstring FPTypeName(ParamType2 type) {
  switch (type) {
    case TYPE_FLOAT: return L"float";
    case TYPE_INT: return L"int";
    case TYPE_POINT3: return L"point3";
    case TYPE_STRING: return L"string";
    case TYPE_INODE: return L"node";
    case TYPE_VOID: return L"void";
    case TYPE_INT_TAB_BR: return L"int array by reference";
    default: return L"type " + std::to_wstring(type);
  }
}

namespace {
std::wstring Qualified(const FPInterfaceDesc& desc, const FPFunctionDef& fn) {
  return desc.internal_name + L"." + fn.internal_name;
}
}  // namespace

// Widening happens in the caller's list and is not undone on failure: for (float, int) given (3,
// "a"), the first argument is already 3.0f when the second is rejected.
bool CheckFPArguments(const FPInterfaceDesc& desc, const FPFunctionDef& fn, FPParams& p, std::wstring* error) {
  const int expected = static_cast<int>(fn.params.size());
  // The count goes first because the loop indexes p.params by the descriptor's size.
  if (p.Count() != expected) {
    if (error)
      *error = Qualified(desc, fn) + L": expects " + std::to_wstring(expected) + L" argument" + (expected == 1 ? L"" : L"s") +
               L", got " + std::to_wstring(p.Count());
    return false;
  }
  for (int k = 0; k < expected; ++k) {
    const FPParamDef& def = fn.params[static_cast<size_t>(k)];
    FPValue& arg = p.params[k];
    // Must precede the type comparison, which would reject the int. Large values round: 16777217
    // becomes 16777216.0f. A float is not accepted for an int.
    if (def.type == TYPE_FLOAT && arg.type == TYPE_INT) arg = FPValue::Float(static_cast<float>(arg.i));
    const std::wstring where = Qualified(desc, fn) + L": argument " + std::to_wstring(k + 1) + L" (" + def.internal_name + L")";
    if (arg.type != def.type) {
      if (error) *error = where + L" expects " + FPTypeName(def.type) + L", got " + FPTypeName(arg.type);
      return false;
    }
    if (def.type == TYPE_INT_TAB_BR && !arg.intTab) {
      if (error) *error = where + L" has no array to refer to";
      return false;
    }
  }
  return true;
}

// On a failed lookup or check, result stays untouched. On success *error is not cleared, so test
// the status, not the text.
FPStatus CallFunctionByName(FPInterface& fpi, const std::wstring& name, TimeValue t, FPValue& result, FPParams& p,
                            std::wstring* error) {
  const FPInterfaceDesc* desc = fpi.GetDesc();
  const FPFunctionDef* fn = desc ? desc->FindFunction(name) : nullptr;
  if (!fn) {
    if (error) *error = (desc ? desc->internal_name : std::wstring(L"interface")) + L": no function named \"" + name + L"\"";
    return FPS_NO_SUCH_FUNCTION;
  }
  if (!CheckFPArguments(*desc, *fn, p, error)) return FPS_PARAM_ERROR;
  return fpi.Invoke(fn->ID, t, result, &p);
}

namespace {
// A function-local static is built on first use, so static initialisers in other source files can
// register in any order.
std::vector<const FPInterfaceDesc*>& Registry() {
  static std::vector<const FPInterfaceDesc*> registry;
  return registry;
}
}  // namespace

void RegisterFPInterface(const FPInterfaceDesc* desc) {
  if (!desc) return;
  auto& r = Registry();
  // A pointer is listed once however often it is registered, so one unregister removes it.
  // Different descriptors with the same id may both be listed; the earlier one is found.
  if (std::find(r.begin(), r.end(), desc) == r.end()) r.push_back(desc);
}

void UnregisterFPInterface(const FPInterfaceDesc* desc) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), desc), r.end());
}

const FPInterfaceDesc* FindFPInterface(Interface_ID id) {
  for (const FPInterfaceDesc* d : Registry())
    if (d->ID == id) return d;
  return nullptr;
}

const FPInterfaceDesc* FindFPInterface(const std::wstring& name) {
  for (const FPInterfaceDesc* d : Registry())
    if (d->internal_name == name) return d;
  return nullptr;
}
