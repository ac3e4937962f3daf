#include "app/bake/bake_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/bake/progress_bar.h"
#include "app/io/app_error.h"
#include "app/io/frame_range.h"
#include "app/io/obj_writer.h"
#include "app/io/output_paths.h"
#include "app/io/output_set.h"
#include "app/io/pc2_file.h"
#include "app/preview/display_capture.h"
#include "app/preview/preview_page.h"
#include "app/preview/preview_recorder.h"
#include "app/scene/modifier_archive.h"
#include "app/scene/object_points.h"
#include "app/scene/on_demand_mesh.h"
#include "app/scene/pc2_animation.h"
#include "host/listener.h"
#include "host/parallel.h"
#include "host/script_engine.h"

namespace fs = std::filesystem;

namespace {
// The threads look for a non-finite point; only a frame that has one is searched again, on
// one thread, for the first.
void CheckFinite(const std::vector<Point3>& points, const std::string& node, int frame) {
  const bool any = ParallelAnyOf(0, static_cast<int>(points.size()), [&](int lo, int hi) {
    return !std::all_of(points.begin() + lo, points.begin() + hi, [](const Point3& p) { return IsFinite(p); });
  });
  if (!any) return;
  for (size_t v = 0; v < points.size(); ++v)
    if (!IsFinite(points[v]))
      throw AppError("the result of '" + node + "' at frame " + std::to_string(frame) + " is not finite at vertex " +
                     std::to_string(v));
}
// A file the scene reads during the bake (an animation's samples, a target's mesh when the
// modifier caches it) that failed fails the bake: the stack itself carried on without it.
void CheckFileReads(const BuiltScene& built) {
  for (const PC2Animation* animation : built.animations)
    if (animation->ReadError()) throw AppError(*animation->ReadError());
  for (const OnDemandMeshObject* mesh : built.onDemandMeshes)
    if (mesh->ReadError()) throw AppError(*mesh->ReadError());
}
// Output folders are made on demand, like the files in them.
void CreateOutputFolders(const BakeOptions& options) {
  for (const auto& out : {options.pc2, options.save, options.view, options.display})
    if (out) CreateOutputFolder(*out);
  if (options.obj) {
    std::error_code ec;
    const std::string given = options.obj->string();
    fs::create_directories(!given.empty() && given.back() == '/' ? *options.obj : options.obj->parent_path(), ec);
  }
}
}  // namespace

// An explicit start or end wins over the scene's. The preview, progress and onFrame fields keep
// their defaults, for the caller to fill in.
BakeOptions SceneBakeOptions(const SceneDescription& description, const BuiltScene& built, std::optional<int> start,
                             std::optional<int> end) {
  BakeOptions options;
  // Settled before the end frame, because LastAnimatedFrame takes the start as an argument.
  options.startFrame = start.value_or(built.sceneStartFrame);
  // The animations' end is only looked at when nothing names the end frame.
  if (end) options.endFrame = *end;
  else if (description.endFrame) options.endFrame = *description.endFrame;
  else options.endFrame = LastAnimatedFrame(built.animationEnds, options.startFrame);
  options.pc2 = description.pc2Output;
  options.obj = description.objOutput;
  options.save = description.saveOutput;
  options.display = description.displayOutput;
  options.inputs = InputFiles(description);
  return options;
}

BakeResult RunBake(BuiltScene& built, const BakeOptions& options) {
  if (options.view) RequirePreviewPage();
  const int frames = CheckedFrameCount(options.startFrame, options.endFrame);
  const bool severalNodes = built.modified.size() > 1;
  // Every destination is claimed before the first frame, so a clash costs no bake.
  OutputSet outputs(options.inputs);
  for (const ModifiedNode& m : built.modified) {
    if (options.pc2) outputs.Claim(Pc2OutputPath(*options.pc2, m.name, severalNodes));
    if (options.obj)
      for (int f = 0; f < frames; ++f) outputs.Claim(ObjOutputPath(*options.obj, m.name, severalNodes, options.startFrame + f));
  }
  if (options.view) outputs.Claim(*options.view);
  if (options.display) outputs.Claim(*options.display);
  if (options.save) outputs.Claim(*options.save);

  // Each frame goes out as soon as it is computed: a PC2 sample appended to each node's
  // cache, an OBJ file per node. Everything lands in temporaries that Commit renames, so
  // memory does not grow with the frame count and a failed bake still leaves nothing.
  CreateOutputFolders(options);
  std::vector<OutputFile*> caches(built.modified.size(), nullptr);
  std::vector<int> counts(built.modified.size());
  for (size_t n = 0; n < built.modified.size(); ++n) {
    counts[n] = built.modified[n].topology.NumVerts();
    if (!options.pc2) continue;
    PointCacheData header;
    header.numPoints = counts[n];
    header.startFrame = static_cast<float>(options.startFrame);
    header.sampleRate = 1.0f;
    header.numSamples = frames;
    caches[n] = &outputs.Open(Pc2OutputPath(*options.pc2, built.modified[n].name, severalNodes));
    caches[n]->Write(EncodePC2Header(header));
  }

  BakeResult result;
  result.frames = frames;
  result.vertices = built.modified.empty() ? 0 : built.modified[0].topology.NumVerts();
  result.channels = built.modifier->LDL.Count();
  std::optional<PreviewRecorder> preview;
  if (options.view) preview.emplace(built, options.viewTitle, options.startFrame, frames);
  // The display file's frames.
  std::vector<FrameDisplay> displays;
  ProgressBar bar(frames, options.progress);
  std::vector<Point3> points;
  std::vector<uint8_t> sampleBytes;
  double evaluationSeconds = 0.0;
  for (int f = 0; f < frames; ++f) {
    const int frame = options.startFrame + f;
    const TimeValue t = frame * TICKS_PER_FRAME;
    GetCOREInterface()->SetTime(t);
    for (size_t n = 0; n < built.modified.size(); ++n) {
      const ModifiedNode& m = built.modified[n];
      const auto start = std::chrono::steady_clock::now();
      const ObjectState& os = m.node->EvalWorldState(t);
      const bool got = GetObjectPoints(os.obj, points);
      evaluationSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      CheckFileReads(built);
      if (!got || static_cast<int>(points.size()) != counts[n])
        throw AppError("the stack of '" + m.name + "' did not produce a mesh with " + std::to_string(counts[n]) +
                       " vertices at frame " + std::to_string(frame));
      CheckFinite(points, m.name, frame);
      if (caches[n]) {
        EncodePC2Points(points, sampleBytes);
        caches[n]->Write(sampleBytes);
      }
      // The OBJ carries the mask colours while a mask is shown.
      if (options.obj)
        outputs.Write(ObjOutputPath(*options.obj, m.name, severalNodes, frame),
                      FormatObj(m.topology, points, MaskColors(*built.modifier, os.obj, t)));
      if (preview) preview->RecordNode(n, t, os.obj, points);
      if (options.display) {
        if (n == 0) displays.push_back({frame, {}});
        displays.back().nodes.push_back(CaptureNodeDisplay(built, m, os.obj, t));
      }
      if (options.onFrame) options.onFrame(n, frame, points);
    }
    if (preview) preview->RecordFrame(t);
    // The host keeps every statement and trace line; a long bake does not need them.
    TheScriptEngine().Clear();
    the_listener->edit_stream->Clear();
    bar.Update(f + 1);
  }
  result.seconds = evaluationSeconds;
  bar.Finish();

  if (options.display) outputs.Write(*options.display, DisplayFileText(displays));
  if (options.view) {
    PreviewData page = preview->Finish();
    page.up = options.viewUp;
    outputs.Write(*options.view, FormatPreviewPage(page));
  }
  if (options.save) outputs.Write(*options.save, EncodeModifierArchive(built, built.params->Record()));
  result.written = outputs.Commit();
  return result;
}
