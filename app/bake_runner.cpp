/*
 * Bakes a built scene in three passes that must stay in this order. First every output path is
 * claimed, then the frames are evaluated into memory, then folders are made and files written from
 * the stored samples. The caches, the display frames and the mask colours carry results from the
 * second pass to the third, so memory grows with frames times vertices. An AppError thrown during
 * evaluation leaves before any folder or file has been created.
 */
#include "app/bake_runner.h"

#include <chrono>

#include "app/app_error.h"
#include "app/display_capture.h"
#include "app/frame_range.h"
#include "app/modifier_archive.h"
#include "app/obj_writer.h"
#include "app/object_points.h"
#include "app/output_paths.h"
#include "app/output_set.h"
#include "app/pc2_file.h"
#include "app/preview_page.h"
#include "app/preview_recorder.h"
#include "app/progress_bar.h"
#include "host/listener.h"
#include "host/script_engine.h"

namespace fs = std::filesystem;

namespace {
// Stops at the first vertex that is not finite and names it by its index from 0.
void CheckFinite(const std::vector<Point3>& points, const std::string& node, int frame) {
  for (size_t v = 0; v < points.size(); ++v)
    if (!IsFinite(points[v]))
      throw AppError("the result of '" + node + "' at frame " + std::to_string(frame) + " is not finite at vertex " +
                     std::to_string(v));
}
// Output folders are made on demand, like the files in them.
void CreateOutputFolders(const BakeOptions& options) {
  // The error code keeps create_directories from throwing, so a folder that cannot be made does
  // not end the bake at this point.
  std::error_code ec;
  for (const auto& out : {options.pc2, options.save, options.view, options.display})
    if (out && out->has_parent_path()) fs::create_directories(out->parent_path(), ec);
  if (options.obj) {
    // A trailing slash marks the path itself as the folder: "out/" creates out, while
    // "out/frame_####.obj" creates only its parent, which is also out.
    const std::string given = options.obj->string();
    fs::create_directories(!given.empty() && given.back() == '/' ? *options.obj : options.obj->parent_path(), ec);
  }
}
}  // namespace

BakeResult RunBake(BuiltScene& built, const BakeOptions& options) {
  const int frames = CheckedFrameCount(options.startFrame, options.endFrame);
  // Passed to the path helpers both here and when writing; the two calls must get the same
  // arguments, or a file would be written under a path that was not claimed.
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

  std::vector<PointCacheData> caches(built.modified.size());
  for (size_t n = 0; n < built.modified.size(); ++n) {
    caches[n].numPoints = built.modified[n].topology.NumVerts();
    caches[n].startFrame = static_cast<float>(options.startFrame);
    caches[n].sampleRate = 1.0f;
    caches[n].numSamples = frames;
    // Both factors are widened before multiplying, so a long bake of a dense mesh does not
    // overflow int.
    caches[n].points.reserve(static_cast<size_t>(frames) * static_cast<size_t>(caches[n].numPoints));
  }

  BakeResult result;
  result.frames = frames;
  result.vertices = built.modified.empty() ? 0 : built.modified[0].topology.NumVerts();
  result.channels = built.modifier->LDL.Count();
  std::optional<PreviewRecorder> preview;
  if (options.view) preview.emplace(built, options.viewTitle, options.startFrame, frames);
  // The display file's frames, and the mask colours the OBJ files carry (node by node,
  // frame by frame; empty while no mask is shown).
  std::vector<FrameDisplay> displays;
  std::vector<std::vector<Point3>> objColors;
  ProgressBar bar(frames, options.progress);
  std::vector<Point3> points;
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    const TimeValue t = (options.startFrame + f) * TICKS_PER_FRAME;
    // The host's current time moves along with the evaluation time, so anything that reads the
    // clock instead of the argument sees the same frame.
    GetCOREInterface()->SetTime(t);
    for (size_t n = 0; n < built.modified.size(); ++n) {
      const ModifiedNode& m = built.modified[n];
      const ObjectState& os = m.node->EvalWorldState(t);
      // The vertex count must stay that of the topology: the samples lie end to end in one array,
      // and one of another length would shift each sample after it.
      if (!GetObjectPoints(os.obj, points) || static_cast<int>(points.size()) != caches[n].numPoints)
        throw AppError("the stack of '" + m.name + "' did not produce a mesh with " +
                       std::to_string(caches[n].numPoints) + " vertices at frame " + std::to_string(options.startFrame + f));
      CheckFinite(points, m.name, options.startFrame + f);
      caches[n].points.insert(caches[n].points.end(), points.begin(), points.end());
      if (preview) preview->RecordNode(n, t, os.obj, points);
      if (options.display) {
        // The first node opens the frame's entry and the later ones append to it, which is why
        // nodes run inside the frame loop.
        if (n == 0) displays.push_back({options.startFrame + f, {}});
        displays.back().nodes.push_back(CaptureNodeDisplay(built, m, os.obj, t));
      }
      // Entries arrive frame by frame, so the writer finds them at f * nodes + n: with 2 nodes,
      // frame index 3 of node 1 is entry 7.
      if (options.obj) objColors.push_back(MaskColors(*built.modifier, os.obj, t));
    }
    if (preview) preview->RecordFrame(t);
    // The host keeps every statement and trace line; a long bake does not need them.
    TheScriptEngine().Clear();
    the_listener->edit_stream->Clear();
    bar.Update(f + 1);
  }
  // Taken before any output is encoded, so the time covers evaluation, checks and capture but not
  // the writing.
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bar.Finish();

  CreateOutputFolders(options);
  for (size_t n = 0; n < built.modified.size(); ++n) {
    const ModifiedNode& m = built.modified[n];
    if (options.pc2) outputs.Write(Pc2OutputPath(*options.pc2, m.name, severalNodes), EncodePC2(caches[n]));
    if (options.obj)
      for (int f = 0; f < frames; ++f)
        outputs.Write(ObjOutputPath(*options.obj, m.name, severalNodes, options.startFrame + f),
                      FormatObj(m.topology, std::span<const Point3>(caches[n].Sample(f), static_cast<size_t>(caches[n].numPoints)),
                                objColors[static_cast<size_t>(f) * built.modified.size() + n]));
  }
  if (options.display) outputs.Write(*options.display, DisplayFileText(displays));
  // The recorder exists exactly when a view was asked for, so the same condition guards this
  // access.
  if (options.view) outputs.Write(*options.view, FormatPreviewPage(preview->Finish()));
  if (options.save) outputs.Write(*options.save, EncodeModifierArchive(built, built.params->Record()));
  result.written = outputs.Commit();
  return result;
}
