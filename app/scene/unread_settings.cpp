/*
 * Finds settings that cannot influence the result, given the other settings of the scene.
 * UnreadSettingWarnings first sums up the enabled targets of each channel, then looks up each
 * setting by name in a table of rules; a rule sees the effective values and the channel's facts
 * and answers with a reason or nothing. A setting without a rule, or one equal to its default,
 * gives no warning. Target offsets are outside the table and are tested directly.
 */
#include "app/scene/unread_settings.h"

#include <functional>
#include <optional>

#include "host/wstr.h"
#include "params/param_description.h"

using nlohmann::json;

namespace {
// The value a setting has for the evaluation, as a number: given in the channel's settings,
// in the modifier's parameters (one entry per channel for a list), or the default.
class EffectiveValues {
 public:
  // Holds a reference to the scene, which must outlive this object.
  explicit EffectiveValues(const SceneDescription& d) : d_(d) {}

  double Global(const std::string& name) const {
    for (const ParamSetting& p : d_.parameters)
      if (p.name == name && p.value.is_number()) return p.value.get<double>();
    return Default(name);
  }
  // A scene without channels still has list parameters set as single values: they are
  // looked up as for a channel with no settings of its own.
  double OfChannel(size_t channel, const std::string& name) const {
    // The channel's own settings win over the modifier's list. The bounds test lets channel 0 be
    // asked for in a scene that has no channels.
    if (channel < d_.channels.size())
      for (const ParamSetting& s : d_.channels[channel].settings)
        if (s.name == name && s.value.is_number()) return s.value.get<double>();
    // A list too short for the channel, or with a non-number at its place, falls through to the
    // default: MorphType [1, 0] gives 0 for channel 1, and channel 2 gets the default.
    for (const ParamSetting& p : d_.parameters)
      if (p.name == name && p.value.is_array() && channel < p.value.size() && p.value[channel].is_number())
        return p.value[channel].get<double>();
    return Default(name);
  }
  static double Default(const std::string& name) {
    const ParamDef* def = KelvaneParamDescription().FindByName(FromUtf8(name));
    if (!def) return 0.0;
    return def->type == TYPE_FLOAT ? def->defaultFloat : def->defaultInt;
  }
  // true counts as 1 and false as 0. A string, list or null never equals the default, so such a
  // value goes on to its rule.
  static bool IsDefault(const std::string& name, const json& value) {
    return value.is_number() ? value.get<double>() == Default(name)
                             : value.is_boolean() && (value.get<bool>() ? 1.0 : 0.0) == Default(name);
  }

 private:
  const SceneDescription& d_;
};

struct ChannelFacts {
  int enabledTargets = 0;
  bool pointCache = false;  // an enabled target from a PC2 file
};

// Disabled targets count for nothing here: three targets with one switched off give 2, and a PC2
// file on the disabled one does not set pointCache.
ChannelFacts FactsOf(const ChannelDescription& c) {
  ChannelFacts f;
  for (const TargetDescription& t : c.targets)
    if (IsEnabledTarget(t)) {
      ++f.enabledTargets;
      f.pointCache = f.pointCache || !t.pc2.empty();
    }
  return f;
}

// A reason a setting is not read, or nullopt when it is.
using Rule = std::function<std::optional<std::string>(const EffectiveValues&, size_t channel, const ChannelFacts&)>;

// Turns the condition for being read into a rule's answer: the reason appears when the condition
// fails.
std::optional<std::string> Unless(bool read, const char* reason) {
  return read ? std::nullopt : std::optional<std::string>(reason);
}

// Built once on first use and not changed afterwards, so the pointers RuleFor hands out stay
// valid. The conditions mirror what the evaluation reads; if a mode starts to read a setting, its
// rule has to change as well, or the warning turns false.
const std::vector<std::pair<std::string, Rule>>& Rules() {
  static const std::vector<std::pair<std::string, Rule>> rules = {
      {"InterpProgressive", [](auto&, size_t, auto&) { return Unless(false, "the evaluation never reads it"); }},
      {"UsePreviousDeformation", [](auto&, size_t, auto&) { return Unless(false, "the evaluation only traces it"); }},
      {"UseInterpolation", [](auto&, size_t, auto&) { return Unless(false, "the evaluation only traces it"); }},
      {"InterpolationType",
       [](auto&, size_t, const ChannelFacts& f) {
         return Unless(f.enabledTargets >= 2, "only a channel with two or more targets interpolates");
       }},
      {"MaskTargetToBase",
       [](auto&, size_t, const ChannelFacts& f) {
         return Unless(f.enabledTargets >= 2, "only a channel with two or more targets reads it");
       }},
      {"HermiteTension",
       [](const EffectiveValues& v, size_t c, const ChannelFacts& f) {
         // Both conditions have to hold. Two enabled targets with InterpolationType 1 still give
         // the reason, and so does type 2 with a single target.
         return Unless(f.enabledTargets >= 2 && v.OfChannel(c, "InterpolationType") == 2,
                       "only Hermite interpolation (InterpolationType 2) of two or more targets reads it");
       }},
      {"HermiteBias",
       [](const EffectiveValues& v, size_t c, const ChannelFacts& f) {
         return Unless(f.enabledTargets >= 2 && v.OfChannel(c, "InterpolationType") == 2,
                       "only Hermite interpolation (InterpolationType 2) of two or more targets reads it");
       }},
      {"ProgressionCurve",
       [](auto&, size_t, const ChannelFacts& f) {
         return Unless(f.enabledTargets >= 2 || f.pointCache, "a channel with one target reads it only for a point-cache target");
       }},
      {"OutOfRangeProgressionHandling",
       [](auto&, size_t, const ChannelFacts& f) {
         return Unless(f.enabledTargets >= 2 || f.pointCache, "a channel with one target reads it only for a point-cache target");
       }},
      {"UVDominance",
       [](const EffectiveValues& v, size_t c, auto&) {
         return Unless(v.OfChannel(c, "MorphType") != 0, "an object-space channel (MorphType 0) uses no frames");
       }},
      {"MorphMode",
       [](const EffectiveValues& v, size_t c, auto&) {
         return Unless(v.OfChannel(c, "MorphType") != 0, "an object-space channel (MorphType 0) uses no frames");
       }},
      {"WhichMap",
       [](const EffectiveValues& v, size_t c, auto&) { return Unless(v.OfChannel(c, "UseMap") != 0, "UseMap is 0"); }},
      {"WhichChannel",
       [](const EffectiveValues& v, size_t c, auto&) { return Unless(v.OfChannel(c, "UseMap") != 0, "UseMap is 0"); }},
      {"ClampMap",
       [](const EffectiveValues& v, size_t c, auto&) { return Unless(v.OfChannel(c, "UseMap") != 0, "UseMap is 0"); }},
      {"UpVector",
       [](const EffectiveValues& v, size_t, auto&) {
         const double a = v.Global("SurfaceAlgorithm");
         return Unless(a < 0 || a > 4, "only SurfaceAlgorithm 5 (EdgeClosestToUp) reads it");
       }},
      {"MorphBlurSteps",
       [](const EffectiveValues& v, size_t, auto&) { return Unless(v.Global("DoMorphBlur") != 0, "DoMorphBlur is 0"); }},
      {"MorphBlurMult",
       [](const EffectiveValues& v, size_t, auto&) { return Unless(v.Global("DoMorphBlur") != 0, "DoMorphBlur is 0"); }},
  };
  return rules;
}

const Rule* RuleFor(const std::string& name) {
  for (const auto& [n, rule] : Rules())
    if (n == name) return &rule;
  return nullptr;
}

std::string Warning(const SceneDescription& d, const std::string& where, const std::string& name, const std::string& reason) {
  return d.file.string() + ": " + where + ": " + name + " has no effect: " + reason;
}
}  // namespace

std::vector<std::string> UnreadSettingWarnings(const SceneDescription& d) {
  const EffectiveValues values(d);
  // Runs parallel to d.channels, so that one index serves both.
  std::vector<ChannelFacts> facts;
  for (const ChannelDescription& c : d.channels) facts.push_back(FactsOf(c));
  std::vector<std::string> out;
  // Modifier parameters: a single value is checked against channel 0's facts for list
  // parameters only when it is a list; globals need no channel.
  for (const ParamSetting& p : d.parameters) {
    const Rule* rule = RuleFor(p.name);
    if (!rule) continue;
    if (p.value.is_array()) {
      // Entries past the last channel are not checked. Index c picks both the value and the facts,
      // and appears in the message as [c].
      for (size_t c = 0; c < p.value.size() && c < facts.size(); ++c)
        if (!EffectiveValues::IsDefault(p.name, p.value[c]))
          if (const auto reason = (*rule)(values, c, facts[c]))
            out.push_back(Warning(d, p.where + "[" + std::to_string(c) + "]", p.name, *reason));
    } else if (!EffectiveValues::IsDefault(p.name, p.value)) {
      // Without channels the rule gets zero targets, so a rule that asks for two or more gives its
      // reason.
      if (const auto reason = (*rule)(values, 0, facts.empty() ? ChannelFacts{} : facts[0]))
        out.push_back(Warning(d, p.where, p.name, *reason));
    }
  }
  for (size_t c = 0; c < d.channels.size(); ++c) {
    const ChannelDescription& channel = d.channels[c];
    for (const ParamSetting& s : channel.settings) {
      const Rule* rule = RuleFor(s.name);
      if (!rule || EffectiveValues::IsDefault(s.name, s.value)) continue;
      // A channel setting is judged by its own channel: a WhichMap other than the default is
      // reported where UseMap comes out as 0.
      if (const auto reason = (*rule)(values, c, facts[c])) out.push_back(Warning(d, s.where, s.name, *reason));
    }
    // The contains test comes first because the const operator[] needs a key that exists. Disabled
    // targets are checked too, and an offset that is not a number is reported like a non-zero one.
    for (const TargetDescription& t : channel.targets)
      if (t.options.contains("offset") && !(t.options["offset"].is_number() && t.options["offset"].get<double>() == 0.0))
        out.push_back(Warning(d, t.where + ".offset", "a target's offset", "the evaluation never reads it"));
  }
  return out;
}
