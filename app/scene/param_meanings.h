#pragma once
// What each parameter of the modifier means to a user of the tool: a sentence, its valid
// values (named values of an enumeration, or a range) and what the modifier does with any
// other value. One table serves "kelvane params" and the scene reader's warning on a value
// outside the valid ones; the modifier still receives such a value, as the host would
// give it.
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct ParamValueName {
  int value;
  const char* name;
};

struct ParamMeaning {
  const char* name;                                       // internal name
  const char* meaning;                                    // one or two sentences
  std::vector<ParamValueName> values;                     // an enumeration; empty for numbers, nodes and strings
  double min = -std::numeric_limits<double>::infinity();  // range of a number without named values
  double max = std::numeric_limits<double>::infinity();
  const char* otherValues = nullptr;  // what a value outside the valid ones does, when it does something
};

// The entry of an internal name, or nullptr.
const ParamMeaning* FindParamMeaning(const std::string& name);
// Every entry, in the parameter block's order.
const std::vector<ParamMeaning>& ParamMeanings();

// "0 object space, 1 surface space" or "0..99"; "" when any value is valid.
std::string ValidValuesText(const ParamMeaning& m);
// The warning for a value outside the valid ones, e.g. "MorphType 7 is not one of its
// values (0 object space, 1 surface space): it acts as 1"; nullopt for a valid value.
std::optional<std::string> OutOfRangeNote(const ParamMeaning& m, double value);
