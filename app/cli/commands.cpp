/*
 * Turns parsed command structs into work on a scene and returns a process exit code. The bake and
 * target commands share one path: a message log is set up and routing attached to it, the scene is
 * read and built, optionally from a saved modifier, the work runs, and the collected messages go
 * to stderr before the code is chosen. Failures travel as AppError, which carries its own exit
 * code, and are turned into an error line at the command's outer level. The logs are declared
 * outside the guarded body so that they outlive the routing and can still be printed after a
 * throw.
 */
#include "app/cli/commands.h"

#include <unistd.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/bake/bake_runner.h"
#include "app/bake/message_log.h"
#include "app/bake/message_routing.h"
#include "app/bake/reference_priming.h"
#include "app/bake/target_builder.h"
#include "app/io/app_error.h"
#include "app/io/frame_range.h"
#include "app/io/obj_reader.h"
#include "app/io/obj_writer.h"
#include "app/io/output_set.h"
#include "app/io/pc2_join.h"
#include "app/scene/listings.h"
#include "app/scene/modifier_archive.h"
#include "app/scene/nearest_names.h"
#include "app/scene/param_meanings.h"
#include "app/scene/published_caller.h"
#include "app/scene/scene_builder.h"
#include "app/scene/scene_description.h"
#include "host/parallel.h"
#include "host/wstr.h"
#include "params/param_description.h"
#include "params/param_ids.h"
#include "script/ikelvane_fp.h"

namespace {
void PrintSummary(const BakeResult& r, const MessageLog& log) {
  // The seconds cover evaluation only, not encoding or writing, so 2 s over 40 frames shows as
  // 50.00 ms per frame. Zero frames give 0 instead of a division by zero.
  const double perFrame = r.frames > 0 ? r.seconds / r.frames * 1000.0 : 0.0;
  std::fprintf(stderr, "kelvane: baked %d frame%s, %d vertices, %d channel%s in %.3f s (%.2f ms per frame), %d message%s\n",
               r.frames, r.frames == 1 ? "" : "s", r.vertices, r.channels, r.channels == 1 ? "" : "s", r.seconds, perFrame,
               log.Total(), log.Total() == 1 ? "" : "s");
  // A bake can write one OBJ per node and frame, so several are reduced to a count with the first
  // and last path in the order written. Other outputs get a line each.
  std::vector<std::string> objs;
  for (const auto& p : r.written) {
    if (p.extension() == ".obj") objs.push_back(p.string());
    else std::fprintf(stderr, "kelvane: wrote %s\n", p.string().c_str());
  }
  if (objs.size() == 1) std::fprintf(stderr, "kelvane: wrote %s\n", objs[0].c_str());
  if (objs.size() > 1)
    std::fprintf(stderr, "kelvane: wrote %zu OBJ files, %s to %s\n", objs.size(), objs.front().c_str(), objs.back().c_str());
}

}  // namespace

int RunParamsCommand(const std::vector<std::string>& names, std::FILE* out) {
  try {
    // The whole listing is built before anything is printed, so a failure in it leaves the output
    // stream untouched.
    std::fputs(ParamsListing(names).c_str(), out);
    return kExitOk;
  } catch (const AppError& e) {
    std::fprintf(stderr, "kelvane: %s\n", e.what());
    return e.ExitCode();
  }
}

int RunFunctionsCommand(std::FILE* out) {
  std::fputs(FunctionsListing().c_str(), out);
  return kExitOk;
}

int RunBakeCommand(const BakeCommand& command) {
  MessageLog log, primingLog;
  // Shared with the routing, which has to exist before the scene is built. The vector is empty
  // until BuildScene returns and is then filled in place, so the routing sees the names without
  // being told.
  auto channelNames = std::make_shared<std::vector<std::string>>();
  return RunReportingErrors(log, [&] {
    MessageRouting routing(log, command.trace, channelNames);
    // Set before the scene is built, so that building, priming and the frames all run under the
    // same limit.
    SetParallelThreads(command.threads);
    const SceneDescription description = ReadSceneFile(command.scene);
    std::optional<ModifierArchive> archive;
    if (command.load) archive = ReadModifierArchive(*command.load);
    // A null archive pointer means the modifier is built from the scene alone. Meshes built on
    // demand can fail to read in the middle of a bake; RunBake checks for that after each
    // evaluation.
    BuiltScene built = BuildScene(description, archive ? &*archive : nullptr, nullptr, TargetMeshes::kBuiltOnDemand);
    *channelNames = built.channelNames;
    for (const std::string& w : built.warnings) std::fprintf(stderr, "kelvane: warning: %s\n", w.c_str());
    if (command.trace) built.modifier->pblock2->SetValue(param::DebugOn, 0, 1);
    if (!command.quiet)
      for (const std::string& line : built.callResults) std::printf("%s\n", line.c_str());

    // The scene file's outputs come first and the command's replace them one by one, so a scene's
    // PC2 path stays in force when only --obj is given.
    BakeOptions options = SceneBakeOptions(description, built, command.start, command.end);
    if (command.viewOnly) {
      for (auto* output : {&options.pc2, &options.obj, &options.save, &options.display}) output->reset();
    } else {
      if (command.pc2) options.pc2 = command.pc2;
      if (command.obj) options.obj = command.obj;
      if (command.save) options.save = command.save;
      if (command.display) options.display = command.display;
    }
    // Assigned without a condition because SceneBakeOptions never sets a view; the page comes from
    // the command alone.
    options.view = command.view;
    if (!options.pc2 && !options.obj && !options.save && !options.display && !options.view)
      throw AppError(
          "bake: nothing to write: give --pc2, --obj, --save, --display or --view, or name an output in the "
          "scene file",
          kExitUsage);
    options.viewTitle = command.scene.filename().string();
    options.viewUp = command.viewUp;
    options.progress = !command.quiet && isatty(STDERR_FILENO);
    // As an input, the loaded modifier cannot be named as an output, so saving over the file given
    // to load is refused before the first frame.
    if (command.load) options.inputs.push_back(*command.load);
    if (!archive) PrimeReferenceInto(built, routing, primingLog, log);
    const BakeResult result = RunBake(built, options);
    // Only lines the bake did not report itself are added: a message seen at 20 frames and once
    // while priming keeps the count 20, not 21. This has to come before Print, or lines seen only
    // while priming would be missing.
    log.AddUnseen(primingLog);
    log.Print(stderr);
    if (!command.quiet) PrintSummary(result, log);
    // The outputs are written either way; a script or farm still learns that something failed.
    return log.Errors() > 0 ? kExitModifierError : kExitOk;
  });
}

namespace {
// The scene of a command that writes one OBJ, built as a bake builds it.
struct PreparedScene {
  SceneDescription description;
  std::optional<ModifierArchive> archive;
  BuiltScene built;
};

PreparedScene PrepareScene(const std::filesystem::path& scene, const std::optional<std::filesystem::path>& load,
                           std::vector<std::string>& channelNames) {
  PreparedScene p{ReadSceneFile(scene), std::nullopt, {}};
  if (load) p.archive = ReadModifierArchive(*load);
  // The archive is stored in the result first and passed by address from there, null when none was
  // loaded.
  p.built = BuildScene(p.description, p.archive ? &*p.archive : nullptr);
  channelNames = p.built.channelNames;
  for (const std::string& w : p.built.warnings) std::fprintf(stderr, "kelvane: warning: %s\n", w.c_str());
  return p;
}

// Writes one OBJ with the node's topology, refusing to replace an input of the command.
void WriteOneObj(const std::filesystem::path& output, std::vector<std::filesystem::path> inputs, const ModifiedNode& node,
                 std::span<const Point3> positions, bool quiet) {
  OutputSet outputs(std::move(inputs));
  // Claimed before the folder is made, so a clash with an input creates nothing on disk. The file
  // takes its final name only at Commit, hence the message after it.
  outputs.Claim(output);
  CreateOutputFolder(output);
  outputs.Write(output, FormatObj(node.topology, positions));
  outputs.Commit();
  if (!quiet) std::fprintf(stderr, "kelvane: wrote %s\n", output.string().c_str());
}

// The frame to build at: the one given, once the sculpt was found to lie on its posed mesh,
// or for "--frame auto" the frame of the scene's range it lies on (with --force, the nearest).
int SculptFrame(const BuildTargetCommand& command, PreparedScene& p, const ModifiedNode& node, std::span<const Point3> sculpt) {
  // A given frame with force needs neither the placement check nor the scene's range.
  if (command.frame && command.force) return *command.frame;
  // Without start and end arguments this is the scene's own range, or up to the last animated
  // frame when the scene names no end.
  const BakeOptions range = SceneBakeOptions(p.description, p.built);
  if (command.frame) {
    CheckSculptPlacement(p.built, node, *command.frame, sculpt, range.startFrame, range.endFrame);
    return *command.frame;
  }
  const int frame = command.force ? BestFittingFrame(p.built, node, sculpt, range.startFrame, range.endFrame).frame
                                  : FrameOfSculpt(p.built, node, sculpt, range.startFrame, range.endFrame);
  if (!command.quiet) std::fprintf(stderr, "kelvane: the sculpt fits the posed mesh at frame %d; building there\n", frame);
  return frame;
}

int ReportFailure(const AppError& e, const MessageLog& log) {
  // Messages first, so the error that ended the command is the last line.
  log.Print(stderr);
  std::fprintf(stderr, "kelvane: %s\n", e.what());
  return e.ExitCode();
}
}  // namespace

int RunBuildTargetCommand(const BuildTargetCommand& command) {
  MessageLog log, primingLog;
  auto channelNames = std::make_shared<std::vector<std::string>>();
  try {
    MessageRouting routing(log, command.trace, channelNames);
    PreparedScene p = PrepareScene(command.scene, command.load, *channelNames);
    if (command.trace) p.built.modifier->pblock2->SetValue(param::DebugOn, 0, 1);
    const ModifiedNode& node = ModifiedNodeNamed(p.built, command.node);
    const PolyMeshData sculpt = ReadObjFile(command.sculpt);
    // Checked even with force, since the target is built from one position per vertex of the node.
    // Both sculpt checks come before priming, so a wrong file costs no evaluation.
    CheckSculptVertexCount(node, sculpt.positions);
    if (!command.force) CheckSculptFaces(node.topology, node.name, sculpt, "--force");
    // Has to precede SculptFrame and BuildTargetFromSculpt, because the latter needs the reference
    // to be cached already.
    if (!p.archive) PrimeReferenceInto(p.built, routing, primingLog, log);
    const int frame = SculptFrame(command, p, node, sculpt.positions);
    const BuiltTarget target = BuildTargetFromSculpt(p.built, node, frame, sculpt.positions);
    log.AddUnseen(primingLog);
    log.Print(stderr);
    for (const std::string& w : target.warnings) std::fprintf(stderr, "kelvane: warning: %s\n", w.c_str());
    std::vector<std::filesystem::path> inputs = InputFiles(p.description);
    // The sculpt counts as an input too, so the target cannot be written over it.
    inputs.push_back(command.sculpt);
    if (command.load) inputs.push_back(*command.load);
    WriteOneObj(command.output, inputs, node, target.positions, command.quiet);
    return log.Errors() > 0 ? kExitModifierError : kExitOk;
  } catch (const AppError& e) {
    return ReportFailure(e, log);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kelvane: out of memory\n");
    return kExitFailure;
  }
}

int RunExtractTargetCommand(const ExtractTargetCommand& command) {
  MessageLog log;
  auto channelNames = std::make_shared<std::vector<std::string>>();
  try {
    MessageRouting routing(log, false, channelNames);
    PreparedScene p = PrepareScene(command.scene, command.load, *channelNames);
    const ModifiedNode& node = ModifiedNodeNamed(p.built, command.node);
    // Reads the cached shape, so this command needs no frame and no priming. Channel and target
    // count from 1.
    const std::vector<Point3> shape = ExtractTargetShape(p.built, node, command.channel, command.target);
    log.Print(stderr);
    std::vector<std::filesystem::path> inputs = InputFiles(p.description);
    inputs.push_back(command.load);
    WriteOneObj(command.output, inputs, node, shape, command.quiet);
    return kExitOk;
  } catch (const AppError& e) {
    return ReportFailure(e, log);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kelvane: out of memory\n");
    return kExitFailure;
  }
}

int RunJoinCommand(const JoinCommand& command) {
  // Nothing is routed into this log; it is here because RunReportingErrors takes one, and it stays
  // empty.
  MessageLog none;
  return RunReportingErrors(none, [&] {
    JoinPC2Files(command.parts, command.output);
    if (!command.quiet) std::fprintf(stderr, "kelvane: wrote %s\n", command.output.string().c_str());
    return kExitOk;
  });
}
