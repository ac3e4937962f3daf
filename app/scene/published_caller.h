#pragma once
// Calls the modifier's published functions by name through the interface descriptor, so
// the host's checked call and the dispatch by function id are what run. Scene-file
// arguments are converted by the descriptor's argument types: nodes by name, ints, floats,
// strings and int arrays.
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/function_publishing.h"

class Scene;

class PublishedCaller {
 public:
  PublishedCaller(FPInterface& fpi, Scene& scene) : fpi_(fpi), scene_(scene) {}

  // Calls `name` with arguments built in code. Throws AppError "WHERE: ..." for an unknown
  // function (with the nearest names) or arguments the descriptor refuses.
  FPValue Call(const std::string& name, FPParams params, const std::string& where, TimeValue t = 0);
  // Converts JSON arguments by the function's declared types, then calls. The returned
  // line shows the call and its result, e.g. "GetChannelCount() = 2", with any int array
  // argument as the callee left it.
  std::string CallFromJson(const std::string& name, const nlohmann::json& args, const std::string& where, TimeValue t = 0);

  // JSON arguments converted by the function's declared types, with the same checks and
  // messages as CallFromJson (argument count included). Int array arguments point into
  // storage this caller keeps.
  FPParams ConvertArgs(const FPFunctionDef& fn, const nlohmann::json& args, const std::string& where);

  const FPFunctionDef& Function(const std::string& name, const std::string& where) const;
  // "AddMorphTarget(target: node, whichChannel: int)".
  static std::string Signature(const FPFunctionDef& fn);

 private:
  FPValue Convert(const FPParamDef& def, const nlohmann::json& arg, const std::string& where);

  FPInterface& fpi_;
  Scene& scene_;
  std::deque<Tab<int>> arrays_;  // by-reference arrays of the calls; stable addresses
};
