#pragma once
// Sets the modifier's parameters by internal name from scene-file values, the way the
// script side does, and keeps a record of every assignment so a saved modifier can carry
// its parameter block (the host saves the block with the scene; here the tool is the host).
//
// Values: a number or true/false for int, bool and float parameters; a node name (or null)
// for node parameters; a string for string parameters; {"keys": [[frame, value], ...]} for
// animatable floats (frames may be fractional; 160 ticks per frame). A list parameter set
// on the modifier takes an array with one value per channel.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/param_block.h"

class Scene;

class ParamAssigner {
 public:
  ParamAssigner(IParamBlock2& block, Scene& scene) : block_(block), scene_(scene) {}

  // The parameter named `name`; throws AppError "WHERE: unknown parameter 'X' (did you mean
  // ...?)" when the description has none.
  const ParamDef& Find(const std::string& name, const std::string& where) const;
  // A single parameter's value, or a whole list (one entry per list entry).
  void Set(const std::string& name, const nlohmann::json& value, const std::string& where);
  // One entry of a list parameter.
  void SetEntry(const std::string& name, int tab, const nlohmann::json& value, const std::string& where);

  // Every assignment made, in order: [{"name", "tab", "value"}, ...]; Replay repeats them.
  const nlohmann::json& Record() const { return record_; }
  void Replay(const nlohmann::json& record, const std::string& where);

  // Internal names of all parameters, in description order.
  std::vector<std::string> Names() const;

  // "WHERE: NOTE" for every value assigned outside its parameter's valid ones (the value
  // is assigned all the same), in order.
  const std::vector<std::string>& OutOfRangeWarnings() const { return outOfRange_; }

 private:
  void Assign(const ParamDef& def, int tab, const nlohmann::json& value, const std::string& where);
  void CheckRange(const std::string& name, double value, const std::string& where);

  IParamBlock2& block_;
  Scene& scene_;
  nlohmann::json record_ = nlohmann::json::array();
  std::vector<std::string> outOfRange_;
};
