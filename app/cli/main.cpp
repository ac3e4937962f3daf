// kelvane: surface-space morphs without the host application. See docs/cli.md.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "app/cli/commands.h"
#include "app/cli/inspect_command.h"
#include "app/io/app_error.h"
#include "app/scene/nearest_names.h"

namespace {
// CLI11 reports an unknown first word as a missing subcommand; say what was not understood.
bool IsUnknownCommand(CLI::App& app, int argc, char** argv) {
  // No word at all, or an option first, is left to CLI11, which has its own message for those.
  if (argc < 2 || argv[1][0] == '-') return false;
  std::vector<std::string> names;
  // The filter that accepts everything is needed: without one, get_subcommands returns only the
  // commands already parsed, and parsing has not happened yet.
  for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) names.push_back(sub->get_name());
  if (std::find(names.begin(), names.end(), argv[1]) != names.end()) return false;
  // At most one suggestion is asked for, so near is either empty or holds the single name printed
  // below.
  const std::vector<std::string> near = NearestNames(argv[1], names, 1);
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  std::fprintf(stderr, "kelvane: unknown command '%s'%s; the commands are %s\n", argv[1],
               near.empty() ? "" : (" (did you mean " + near[0] + "?)").c_str(), list.c_str());
  return true;
}

// The preview page's up axis: z for our scenes and Blender's, y for data made Y-up.
void AddUpOption(CLI::App& command, std::string& up) {
  // The option writes into the caller's string, which must therefore live until parsing is done.
  // The member check leaves only one-letter values, so main can take the first character.
  command.add_option("--up", up, "the preview page's up axis: z (the default) or y")->check(CLI::IsMember({"z", "y"}));
}

void AddThreadsOption(CLI::App& command, int& threads) {
  // 0 cannot be typed; it remains the default of the command struct, where it means every core.
  command.add_option("--threads", threads, "threads the evaluation may use (default: every core)")->check(CLI::Range(1, 4096));
}

// A frame number as --frame takes it, or none for anything else.
std::optional<int> FrameNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // The whole text has to be consumed: "12" gives 12 and "-3" gives -3, while "12a", "+5", an
  // empty text and a number too large for int give none.
  if (text.empty() || error != std::errc() || at != end) return std::nullopt;
  return value;
}

// Prints the message and returns the usage exit code, so a caller can return both in one
// statement.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "kelvane: %s\n", message.c_str());
  return kExitUsage;
}

// The options a command takes, as they are typed.
std::vector<std::string> OptionNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options()) {
    // CLI11 keeps names without their dashes; they are put back so the list can be compared with
    // words as typed.
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// The first word of the command line that looks like an option but is none of the command's.
// Negative numbers are values.
std::optional<std::string> UnknownOption(const CLI::App& command, int first, int argc, char** argv) {
  const std::vector<std::string> known = OptionNames(command);
  for (int i = first; i < argc; ++i) {
    const std::string word = argv[i];
    // After a bare "--" the remaining words are positional, even when they start with a dash.
    if (word == "--") break;
    // Passes over values: words without a dash, a lone "-", and numbers such as "-5" or "-.5", so
    // "--start -5" is not taken for an option.
    if (word.size() < 2 || word[0] != '-' || std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.') continue;
    // Cuts an attached value off, so "--strat=3" is looked up as "--strat"; without an equals sign
    // the whole word stays.
    const std::string option = word.substr(0, word.find('='));
    if (std::find(known.begin(), known.end(), option) == known.end()) return option;
  }
  return std::nullopt;
}

// " (did you mean --NAME?)" with the command's one nearest option, or "".
std::string NearestOption(const std::string& option, const CLI::App& command) {
  // Only options of the given command are candidates, so a suggestion is one the user can really
  // type there.
  const std::vector<std::string> near = NearestNames(option, OptionNames(command), 1);
  return near.empty() ? "" : " (did you mean " + near[0] + "?)";
}

// CLI11's error as one line naming the command; a mistyped option is named first, with the
// nearest option the command has.
std::string ParseErrorLine(CLI::App& app, const CLI::ParseError& e, int argc, char** argv) {
  // get_subcommand throws for a name it does not know, so IsUnknownCommand must have turned such
  // words away first. A null command means the line starts with an option or is empty.
  CLI::App* command = argc > 1 && argv[1][0] != '-' ? app.get_subcommand(argv[1]) : nullptr;
  if (!command) {
    // Without a command the scan starts at word 1; with one it starts at word 2, past the
    // command's name.
    if (const std::optional<std::string> option = UnknownOption(app, 1, argc, argv))
      return "unknown option '" + *option + "'" + NearestOption(*option, app);
    std::string text = e.what();
    // Line breaks become spaces to keep the report to one line.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }
  if (const std::optional<std::string> option = UnknownOption(*command, 2, argc, argv))
    return command->get_name() + ": unknown option '" + *option + "'" + NearestOption(*option, *command);
  std::string text = e.what();
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::string extras = "The following argument was not expected: ",
                    severalExtras = "The following arguments were not expected: ";
  // Rewords CLI11's text: "The following argument was not expected: foo" becomes "unexpected
  // argument 'foo'". The match depends on the library's exact wording; any other text passes
  // through unchanged.
  if (text.rfind(extras, 0) == 0) text = "unexpected argument '" + text.substr(extras.size()) + "'";
  // Cannot match a text rewritten just above, since that one now starts with "unexpected".
  if (text.rfind(severalExtras, 0) == 0) text = "unexpected arguments: " + text.substr(severalExtras.size());
  return command->get_name() + ": " + text;
}
}  // namespace

// Each command's options are bound to local variables, parsed in one go, and then copied into its
// command struct where "not given" must differ from a value. The locals have to outlive app.parse,
// because the options write into them by reference.
int main(int argc, char** argv) {
  CLI::App app{"kelvane: bake surface-space morph targets over an animated mesh"};
  // Exactly one command is demanded, so parsing fails without one and the dispatch at the end can
  // test the commands in any order.
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("kelvane ") + KELVANE_VERSION);

  BakeCommand bake;
  // Plain strings stand in for the optional paths: an empty one after parsing means the option was
  // absent, and the struct's field stays unset.
  std::string pc2, obj, save, load;
  CLI::App* bakeCmd = app.add_subcommand("bake", "evaluate a scene file over its frame range and write the results");
  bakeCmd->add_option("scene", bake.scene, "the scene file (JSON)")->required();
  // 0 is a valid frame, so the value cannot show whether the option was typed; the option pointers
  // are kept and asked for their count instead.
  int startFrame = 0, endFrame = 0;
  auto* start = bakeCmd->add_option("--start", startFrame, "first frame (overrides the scene)");
  auto* end = bakeCmd->add_option("--end", endFrame, "last frame (overrides the scene)");
  bakeCmd->add_option("--pc2", pc2, "write a PC2 point cache of the result");
  bakeCmd->add_option("--obj", obj, "write OBJ files: a folder, or a pattern like out/frame_####.obj");
  bakeCmd->add_option("--save", save, "save the modifier with its reference data after the bake");
  bakeCmd->add_option("--load", load, "bake from a saved modifier instead of the scene's channels");
  bakeCmd->add_flag("--trace", bake.trace, "show the modifier's trace lines and script statements");
  bakeCmd->add_flag("-q,--quiet", bake.quiet, "no summary, no progress bar, no call results");
  std::string view;
  bakeCmd->add_option("--view", view, "also write the preview page (one HTML file)");
  // The default applies when --up is not typed, which keeps the string from being empty when its
  // first character is read.
  std::string bakeUp = "z";
  AddUpOption(*bakeCmd, bakeUp);
  std::string display;
  bakeCmd->add_option("--display", display, "write the display file: the viewport lines and mask colours per frame (JSON)");
  AddThreadsOption(*bakeCmd, bake.threads);

  BakeCommand preview;
  // The view command is a bake with this flag set, so both run through RunBakeCommand and differ
  // only in which outputs remain.
  preview.viewOnly = true;
  std::string previewOut, previewLoad;
  CLI::App* viewCmd = app.add_subcommand("view", "bake a scene file and write its preview page (one offline HTML file)");
  viewCmd->add_option("scene", preview.scene, "the scene file (JSON)")->required();
  // Required, so a view has its one output set by the time the bake checks that there is something
  // to write.
  viewCmd->add_option("-o,--output", previewOut, "the page to write, e.g. preview.html")->required();
  int viewStart = 0, viewEnd = 0;
  auto* viewStartOpt = viewCmd->add_option("--start", viewStart, "first frame (overrides the scene)");
  auto* viewEndOpt = viewCmd->add_option("--end", viewEnd, "last frame (overrides the scene)");
  viewCmd->add_option("--load", previewLoad, "bake from a saved modifier instead of the scene's channels");
  std::string viewUp = "z";
  AddUpOption(*viewCmd, viewUp);
  viewCmd->add_flag("--trace", preview.trace, "show the modifier's trace lines and script statements");
  viewCmd->add_flag("-q,--quiet", preview.quiet, "no summary, no progress bar, no call results");
  AddThreadsOption(*viewCmd, preview.threads);

  InspectCommand inspect;
  std::string inspectLoad;
  int inspectFrame = 0;
  CLI::App* inspectCmd =
      app.add_subcommand("inspect", "open the modifier's rollout on a scene, evaluate once, show its counters and channels");
  inspectCmd->add_option("scene", inspect.scene, "the scene file (JSON)")->required();
  inspectCmd->add_option("--load", inspectLoad, "inspect a saved modifier instead of the scene's channels");
  auto* inspectFrameOpt = inspectCmd->add_option("--frame", inspectFrame, "the frame to evaluate (default: the scene's start)");
  inspectCmd->add_flag("--json", inspect.json, "print the report as JSON");

  CLI::App* paramsCmd = app.add_subcommand("params", "list the modifier's parameters: meaning, valid values, default");
  // Stays empty when no name is typed, which lists every parameter.
  std::vector<std::string> paramNames;
  paramsCmd->add_option("names", paramNames, "only these parameters (internal names)");
  CLI::App* functionsCmd = app.add_subcommand("functions", "list the published functions");

  BuildTargetCommand build;
  std::string buildLoad;
  CLI::App* buildCmd = app.add_subcommand("build-target", "turn a sculpt of the posed mesh at a frame into a target OBJ");
  buildCmd->add_option("scene", build.scene, "the scene file (JSON)")->required();
  // Kept as text because it holds either a number or the word auto; it is turned into a frame only
  // after parsing.
  std::string buildFrame;
  buildCmd->add_option("--frame", buildFrame, "the frame the sculpt was made at, or auto: the frame of the scene it lies on")
      ->required()
      ->check(CLI::Validator(
          [](const std::string& text) {
            // A CLI11 validator returns an empty string to accept and a message to refuse.
            // FrameNumber is tested for holding a value, not for being nonzero, so frame 0 is
            // accepted.
            return text == "auto" || FrameNumber(text) ? std::string() : "not a frame number or auto";
          },
          "F|auto"));
  buildCmd->add_flag("--force", build.force, "build even from a sculpt whose faces or placement do not match the posed mesh");
  // Bound straight to the struct's path, unlike the optional ones, because a required option needs
  // no "not given" state.
  buildCmd->add_option("--sculpt", build.sculpt, "the sculpted posed mesh (OBJ, the node's vertices in order)")->required();
  buildCmd->add_option("-o,--output", build.output, "the target OBJ to write")->required();
  buildCmd->add_option("--node", build.node, "the node the modifier sits on that was sculpted (when there are several)");
  buildCmd->add_option("--load", buildLoad, "use a saved modifier's reference instead of caching it");
  buildCmd->add_flag("--trace", build.trace, "show the modifier's trace lines and script statements");
  buildCmd->add_flag("-q,--quiet", build.quiet, "do not name the file written");

  ExtractTargetCommand extract;
  CLI::App* extractCmd = app.add_subcommand("extract-target", "write the cached shape of a target of a saved modifier as an OBJ");
  extractCmd->add_option("scene", extract.scene, "the scene file the modifier was saved from (for the node's mesh)")->required();
  extractCmd->add_option("--load", extract.load, "the saved modifier (bake --save)")->required();
  // Only checked for being an integer here; a number outside the modifier's channels is refused
  // later, when the shape is extracted.
  extractCmd->add_option("--channel", extract.channel, "channel number, from 1")->required();
  extractCmd->add_option("--target", extract.target, "target number in the channel, from 1")->required();
  extractCmd->add_option("-o,--output", extract.output, "the OBJ to write")->required();
  extractCmd->add_option("--node", extract.node, "the node whose mesh the OBJ takes (when the modifier sits on several)");
  extractCmd->add_flag("-q,--quiet", extract.quiet, "do not name the file written");

  JoinCommand join;
  CLI::App* joinCmd = app.add_subcommand("join", "join the PC2 parts of a split bake into one PC2 file");
  // Takes one or more files and keeps them in the order typed.
  joinCmd->add_option("parts", join.parts, "the parts, in frame order")->required();
  joinCmd->add_option("-o,--output", join.output, "the PC2 file to write")->required();
  joinCmd->add_flag("-q,--quiet", join.quiet, "do not name the file written");

  // Has to run before parsing, which would report the word as a missing subcommand, and before
  // ParseErrorLine, which looks the word up.
  if (IsUnknownCommand(app, argc, argv)) return kExitUsage;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return UsageError(ParseErrorLine(app, e, argc, argv));
  }
  // A command object converts to true once it was parsed.
  if (*paramsCmd) return RunParamsCommand(paramNames);
  if (*inspectCmd) {
    if (!inspectLoad.empty()) inspect.load = inspectLoad;
    // Left unset without --frame, so the inspection falls back to the scene's start frame.
    if (inspectFrameOpt->count()) inspect.frame = inspectFrame;
    return RunInspectCommand(inspect);
  }
  if (*functionsCmd) return RunFunctionsCommand();
  if (*buildCmd) {
    if (!buildLoad.empty()) build.load = buildLoad;
    // For auto the frame stays empty, which starts the search for it. Any other text has passed
    // the validator, so the conversion yields a number.
    if (buildFrame != "auto") build.frame = FrameNumber(buildFrame);
    return RunBuildTargetCommand(build);
  }
  if (*extractCmd) return RunExtractTargetCommand(extract);
  if (*joinCmd) return RunJoinCommand(join);
  if (*bakeCmd) {
    // Each end of the range is overridden separately, so --start alone keeps the scene's last
    // frame.
    if (start->count()) bake.start = startFrame;
    if (end->count()) bake.end = endFrame;
    if (!pc2.empty()) bake.pc2 = pc2;
    if (!obj.empty()) bake.obj = obj;
    if (!save.empty()) bake.save = save;
    if (!load.empty()) bake.load = load;
    if (!view.empty()) bake.view = view;
    // Safe to index: the value is "z" or "y", by default or by the member check.
    bake.viewUp = bakeUp[0];
    if (!display.empty()) bake.display = display;
    return RunBakeCommand(bake);
  }
  if (*viewCmd) {
    if (viewStartOpt->count()) preview.start = viewStart;
    if (viewEndOpt->count()) preview.end = viewEnd;
    if (!previewLoad.empty()) preview.load = previewLoad;
    preview.view = previewOut;
    preview.viewUp = viewUp[0];
    return RunBakeCommand(preview);
  }
  // A fallback to satisfy all paths; parsing has already insisted on one of the commands above.
  return kExitUsage;
}
