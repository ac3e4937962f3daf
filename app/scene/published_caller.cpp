/*
 * Runs a published function by name and reports the call as one line of text. CallFromJson finds
 * the descriptor's entry, converts each JSON argument to the declared type, calls, and then
 * formats the result together with any int arrays. Problems end in an AppError that starts with
 * the caller's `where` text. Int arrays are passed by reference into arrays_, which is why their
 * contents can still be read after the call.
 */
#include "app/scene/published_caller.h"

#include <cmath>

#include "app/io/app_error.h"
#include "app/scene/nearest_names.h"
#include "host/scene.h"
#include "host/wstr.h"

using nlohmann::json;

namespace {
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw AppError(where + ": " + what); }

// Nine significant digits are enough to restore a float exactly. Strings and node names go through
// json so that they come out quoted, with special characters escaped.
std::string FormatValue(const FPValue& v) {
  char buf[96];
  switch (v.type) {
    case TYPE_INT: return std::to_string(v.i);
    case TYPE_FLOAT: std::snprintf(buf, sizeof buf, "%.9g", v.f); return buf;
    case TYPE_POINT3: std::snprintf(buf, sizeof buf, "[%.9g, %.9g, %.9g]", v.p.x, v.p.y, v.p.z); return buf;
    case TYPE_STRING: return json(ToUtf8(v.s)).dump();
    case TYPE_INODE: return v.n ? json(ToUtf8(v.n->GetName())).dump() : "null";
    default: return "";
  }
}
}  // namespace

std::string PublishedCaller::Signature(const FPFunctionDef& fn) {
  std::string s = ToUtf8(fn.internal_name) + "(";
  for (size_t i = 0; i < fn.params.size(); ++i) {
    if (i > 0) s += ", ";
    s += ToUtf8(fn.params[i].internal_name) + ": " + ToUtf8(FPTypeName(fn.params[i].type));
  }
  return s + ")";
}

// The suggestions come from the descriptor's own list of functions. The returned reference points
// into that descriptor, so it is usable only as long as the descriptor exists.
const FPFunctionDef& PublishedCaller::Function(const std::string& name, const std::string& where) const {
  const FPInterfaceDesc* desc = fpi_.GetDesc();
  const FPFunctionDef* fn = desc->FindFunction(FromUtf8(name));
  if (!fn) {
    std::vector<std::string> names;
    for (const FPFunctionDef& f : desc->functions) names.push_back(ToUtf8(f.internal_name));
    Fail(where, "unknown function '" + name + "'" + DidYouMean(name, names));
  }
  return *fn;
}

FPValue PublishedCaller::Call(const std::string& name, FPParams params, const std::string& where, TimeValue t) {
  FPValue result;
  std::wstring error;
  const FPStatus status = CallFunctionByName(fpi_, FromUtf8(name), t, result, params, &error);
  // The status says only that the name is missing, so the lookup is repeated here to build the
  // message with the nearest names.
  if (status == FPS_NO_SUCH_FUNCTION) Function(name, where);  // throws with suggestions
  if (status != FPS_OK) Fail(where, name + ": " + (error.empty() ? "the call failed" : ToUtf8(error)));
  return result;
}

// Fail never returns, so a case that ends in it cannot run on into the next one.
FPValue PublishedCaller::Convert(const FPParamDef& def, const json& arg, const std::string& where) {
  const std::string name = ToUtf8(def.internal_name);
  switch (def.type) {
    case TYPE_INT:
      // The range is tested in 64 bits before narrowing, so 3000000000 is refused. 2.0 is refused
      // too, as JSON holds it as a float, while true is accepted below as 1.
      if (arg.is_number_integer() && arg.get<int64_t>() >= INT32_MIN && arg.get<int64_t>() <= INT32_MAX)
        return FPValue::Int(static_cast<int>(arg.get<int64_t>()));
      if (arg.is_boolean()) return FPValue::Int(arg.get<bool>() ? 1 : 0);
      Fail(where, "argument '" + name + "' must be an integer");
    case TYPE_FLOAT:
      // The limit lies below the largest float, about 3.4e38, so narrowing cannot overflow to
      // infinity.
      if (arg.is_number() && std::isfinite(arg.get<double>()) && std::fabs(arg.get<double>()) <= 3.0e38)
        return FPValue::Float(static_cast<float>(arg.get<double>()));
      Fail(where, "argument '" + name + "' must be a number");
    case TYPE_STRING:
      if (arg.is_string()) return FPValue::String(FromUtf8(arg.get<std::string>()));
      Fail(where, "argument '" + name + "' must be a string");
    case TYPE_INODE: {
      if (arg.is_null()) return FPValue::Node(nullptr);
      if (!arg.is_string()) Fail(where, "argument '" + name + "' must be a node name");
      INode* node = scene_.FindNode(FromUtf8(arg.get<std::string>()));
      if (!node) {
        std::vector<std::string> names;
        for (int i = 0; i < scene_.NumNodes(); ++i) names.push_back(ToUtf8(scene_.GetNode(i)->GetName()));
        Fail(where, "argument '" + name + "': no node named '" + arg.get<std::string>() + "'" +
                        DidYouMean(arg.get<std::string>(), names));
      }
      return FPValue::Node(node);
    }
    case TYPE_INT_TAB_BR: {
      if (!arg.is_array()) Fail(where, "argument '" + name + "' must be an array of integers");
      // The FPValue points at this array, and a deque does not move its elements when it grows at
      // the end, so several array arguments stay valid together. A vector could relocate them.
      Tab<int>& tab = arrays_.emplace_back();
      for (const json& e : arg) {
        if (!e.is_number_integer() || e.get<int64_t>() < INT32_MIN || e.get<int64_t>() > INT32_MAX)
          Fail(where, "argument '" + name + "' must be an array of integers");
        tab.Append(static_cast<int>(e.get<int64_t>()));
      }
      return FPValue::IntTabByRef(&tab);
    }
    default: Fail(where, "argument '" + name + "' has a type the tool cannot pass (" + ToUtf8(FPTypeName(def.type)) + ")");
  }
}

FPParams PublishedCaller::ConvertArgs(const FPFunctionDef& fn, const json& args, const std::string& where) {
  const std::string name = ToUtf8(fn.internal_name);
  // A single argument still has to be wrapped, as in [5]; a bare 5 is refused and counted as 1 in
  // the message.
  if (!args.is_array() || args.size() != fn.params.size())
    Fail(where, name + " takes " + std::to_string(fn.params.size()) + " argument" + (fn.params.size() == 1 ? "" : "s") + " (" +
                    Signature(fn) + "), got " + std::to_string(args.is_array() ? args.size() : 1));
  FPParams params;
  for (size_t i = 0; i < fn.params.size(); ++i) params.Add(Convert(fn.params[i], args[i], where));
  return params;
}

std::string PublishedCaller::CallFromJson(const std::string& name, const json& args, const std::string& where, TimeValue t) {
  // Looked up before the conversion, which needs the declared types, so an unknown name is
  // reported ahead of any bad argument.
  const FPFunctionDef& fn = Function(name, where);
  FPParams params = ConvertArgs(fn, args, where);
  const FPValue result = Call(name, params, where, t);
  std::string line = name + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i].dump();
  line += ")";
  if (fn.result_type != TYPE_VOID) line += " = " + FormatValue(result);
  // Call received a copy of params, but both copies point to the same array in arrays_, so
  // whatever the callee wrote shows up here.
  for (size_t i = 0; i < fn.params.size(); ++i)
    if (fn.params[i].type == TYPE_INT_TAB_BR && params.params[static_cast<int>(i)].intTab)
      line += "; " + ToUtf8(fn.params[i].internal_name) + " = " + json(params.params[static_cast<int>(i)].intTab->vec()).dump();
  return line;
}
