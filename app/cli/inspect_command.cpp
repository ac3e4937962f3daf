/*
 * Builds a scene, evaluates it at one frame with the modifier's rollout open, and reports what the
 * rollout shows together with the channel list. The rollout is read back from its window controls,
 * the channels through published functions called by name. Both parts go into one ordered JSON
 * report, which is either dumped as it stands or walked to print text, so the two forms hold the
 * same data. The reference is primed before the rollout opens, unless a saved modifier supplied
 * it.
 */
#include "app/cli/inspect_command.h"

#include <nlohmann/json.hpp>

#include "app/bake/message_log.h"
#include "app/bake/message_routing.h"
#include "app/io/app_error.h"
#include "app/io/frame_range.h"
#include "app/scene/modifier_archive.h"
#include "app/scene/scene_builder.h"
#include "app/scene/scene_description.h"
#include "host/command_panel.h"
#include "host/node.h"
#include "host/wstr.h"
#include "model/string_resources.h"
#include "params/param_ids.h"
#include "plugin/rollout_template.h"

using json = nlohmann::ordered_json;

namespace {

// Closes the command panel however the command ends, before the scene goes.
class OpenRollout {
 public:
  // Copying is disabled because a second owner would close the panel twice.
  explicit OpenRollout(kelvane* mod) { TheCommandPanel().Edit(mod); }
  ~OpenRollout() { TheCommandPanel().Close(); }
  OpenRollout(const OpenRollout&) = delete;
  OpenRollout& operator=(const OpenRollout&) = delete;
};

// Reads the leading number of a control's text, so "12 x" gives 12. Empty, non-numeric or
// out-of-range text makes stoi throw and counts as 0.
int Number(const std::wstring& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string Text(HWND rollout, int control) { return ToUtf8(GetDlgItemText(rollout, control)); }

// An empty string becomes null, which lets the text report tell "no file" from a name.
json NullOr(const std::string& s) { return s.empty() ? json(nullptr) : json(s); }

// What the rollout shows, read from its controls.
json RolloutReport(const kelvane& mod) {
  HWND r = mod.rolloutWindow;
  // Only valid while the panel is open, so the caller must hold an OpenRollout during this call.
  if (!r) throw AppError("the modifier's rollout did not open");
  // The parameter decides whether there is a reference; without one the button's text is left out
  // and null is reported.
  INode* reference = mod.pblock2->GetINode(param::ReferenceObject, GetCOREInterface()->GetTime());
  return {{"openUIWhenActivated", IsDlgButtonChecked(r, IDC_AUTO_OPEN_UI) == BST_CHECKED},
          {"referenceMesh", reference ? json(Text(r, IDC_PICK_REFERENCE)) : json(nullptr)},
          {"cacheReference", IsDlgButtonChecked(r, IDC_CACHE_REFERENCE) == BST_CHECKED},
          {"dataFeedback",
           {{"channelCount", Number(GetDlgItemText(r, IDC_CHANNEL_COUNT))},
            {"targetCount", Number(GetDlgItemText(r, IDC_TARGET_COUNT))},
            {"vertexCount", Number(GetDlgItemText(r, IDC_VERTEX_COUNT))},
            {"cachingStatus", Text(r, IDC_CACHING_STATUS)}}}};
}

// The channel and target list, through the published functions by name.
json ChannelReport(PublishedCaller& ops) {
  // Fixes the caller label, so that each query below needs only a function name and its arguments.
  auto call = [&ops](const char* name, FPParams p) { return ops.Call(name, std::move(p), "inspect"); };
  json channels = json::array();
  const int count = call("GetChannelCount", {}).i;
  // Published functions count channels and targets from 1, so the loops run up to and including
  // the count.
  for (int c = 1; c <= count; ++c) {
    json targets = json::array();
    const int n = call("GetProgTargetCount", {FPValue::Int(c)}).i;
    for (int k = 1; k <= n; ++k) {
      const FPParams at{FPValue::Int(c), FPValue::Int(k)};
      const bool pc2 = call("GetUsePC2", at).i != 0;
      INode* node = call("GetTargetNode", at).n;
      // The file name is asked for only while PC2 use is on; a name that is empty is reported as
      // null too.
      targets.push_back({{"target", k},
                         {"name", ToUtf8(call("GetTargetName", at).s)},
                         {"node", node ? json(ToUtf8(node->GetName())) : json(nullptr)},
                         {"enabled", call("GetIsEnabled", at).i != 0},
                         {"cached", call("GetCacheMe", at).i != 0},
                         {"pc2", pc2 ? NullOr(ToUtf8(call("GetPC2filename", at).s)) : json(nullptr)}});
    }
    channels.push_back({{"channel", c}, {"name", ToUtf8(call("GetChannelName", {FPValue::Int(c)}).s)}, {"targets", targets}});
  }
  return channels;
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

// Reads the keys that RolloutReport and ChannelReport write; renaming one there without changing
// it here breaks the text form.
void PrintText(const json& report, std::FILE* out) {
  const json& r = report["rollout"];
  const json& box = r["dataFeedback"];
  std::fprintf(out, "%s, frame %d\n", report["title"].get<std::string>().c_str(), report["frame"].get<int>());
  std::fprintf(out, "  Open UI when activated: %s\n", OnOff(r["openUIWhenActivated"]).c_str());
  std::fprintf(out, "  Reference mesh:         %s\n",
               r["referenceMesh"].is_null() ? "none" : r["referenceMesh"].get<std::string>().c_str());
  std::fprintf(out, "  Cache Ref.:             %s\n", OnOff(r["cacheReference"]).c_str());
  std::fprintf(out, "Data Feedback:\n");
  std::fprintf(out, "  Channel Count:  %d\n", box["channelCount"].get<int>());
  std::fprintf(out, "  Target Count:   %d\n", box["targetCount"].get<int>());
  std::fprintf(out, "  Vertex Count:   %d\n", box["vertexCount"].get<int>());
  std::fprintf(out, "  Caching Status: %s\n", box["cachingStatus"].get<std::string>().c_str());
  std::fprintf(out, "Channels:\n");
  if (report["channels"].empty()) std::fprintf(out, "  (none)\n");
  for (const json& c : report["channels"]) {
    std::fprintf(out, "  %d %s\n", c["channel"].get<int>(), c["name"].get<std::string>().c_str());
    for (const json& t : c["targets"]) {
      // A PC2 file takes precedence over a node. A target using PC2 with an empty name has null
      // here and falls through to its node, or to "no node".
      std::string source = !t["pc2"].is_null()    ? "pc2 " + t["pc2"].get<std::string>()
                           : !t["node"].is_null() ? "node " + t["node"].get<std::string>()
                                                  : "no node";
      // The second target of channel 1, if enabled and cached from a node Smile, prints as "1.2
      // NAME: node Smile, enabled, cached".
      std::fprintf(out, "    %d.%d %s: %s, %s%s\n", c["channel"].get<int>(), t["target"].get<int>(),
                   t["name"].get<std::string>().c_str(), source.c_str(), t["enabled"] ? "enabled" : "disabled",
                   t["cached"] ? ", cached" : "");
    }
  }
}

}  // namespace

int RunInspectCommand(const InspectCommand& command, std::FILE* out) {
  MessageLog log, primingLog;
  auto channelNames = std::make_shared<std::vector<std::string>>();
  return RunReportingErrors(log, [&] {
    MessageRouting routing(log, false, channelNames);
    const SceneDescription description = ReadSceneFile(command.scene);
    std::optional<ModifierArchive> archive;
    if (command.load) archive = ReadModifierArchive(*command.load);
    BuiltScene built = BuildScene(description, archive ? &*archive : nullptr);
    *channelNames = built.channelNames;
    for (const std::string& w : built.warnings) std::fprintf(stderr, "kelvane: warning: %s\n", w.c_str());
    // An explicit --frame 0 counts as given, since value_or looks at presence and not at the
    // value.
    const int frame = command.frame.value_or(built.sceneStartFrame);
    // Called for its check alone: the frame is passed as a range of one, and the count is not
    // used.
    CheckedFrameCount(frame, frame);
    // Evaluation takes ticks, so the frame is converted once and used for both the clock and the
    // nodes.
    const TimeValue t = frame * GetTicksPerFrame();
    GetCOREInterface()->SetTime(t);
    json report;
    if (!archive) PrimeReferenceInto(built, routing, primingLog, log);
    {
      // The braces bound the rollout's life: it opens before the nodes are evaluated, so the
      // counters can be filled, is read, and then closes, also when reading throws. The channel
      // queries below do not need it.
      OpenRollout rollout(built.modifier);
      for (const ModifiedNode& m : built.modified) m.node->EvalWorldState(t);
      log.AddUnseen(primingLog);
      report["title"] = ToUtf8(WStr(GetString(IDS_PARAMS)).data());
      report["frame"] = frame;
      report["rollout"] = RolloutReport(*built.modifier);
    }
    report["channels"] = ChannelReport(*built.ops);
    log.Print(stderr);
    if (command.json) std::fprintf(out, "%s\n", report.dump(2).c_str());
    else PrintText(report, out);
    // The report has been printed in either case; the exit code tells a script that the modifier
    // logged errors.
    return log.Errors() > 0 ? kExitModifierError : kExitOk;
  });
}
