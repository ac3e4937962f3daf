#pragma once
// Steps time over the frame range, evaluates every node the modifier sits on, and writes
// the outputs once all frames are done: a PC2 cache per node (one sample per frame, sample
// rate 1, start frame = first frame), OBJ files per node and frame, the saved modifier.
// The outputs are all or nothing (app/io/output_set.h): each goes to a temporary, and all are
// renamed into place only when every one was written.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/scene/built_scene.h"
#include "app/scene/scene_description.h"

struct BakeOptions {
  int startFrame = 0;
  int endFrame = 0;
  std::optional<std::filesystem::path> pc2, obj, save;
  std::optional<std::filesystem::path> view;     // the preview page (docs/cli.md, "view")
  std::optional<std::filesystem::path> display;  // the display file (docs/scene-format.md)
  std::string viewTitle;
  char viewUp = 'z';                          // the page's up axis: 'z' or 'y'
  bool progress = false;                      // draw a progress bar on stderr
  std::vector<std::filesystem::path> inputs;  // files the bake read; no output may replace one
  // Called with each node's result (by its position in BuiltScene::modified) at each frame.
  std::function<void(size_t node, int frame, std::span<const Point3> points)> onFrame;
};

// The frame range, outputs and input files of the scene file: start and end as given, else
// the scene's frames, else from 0 to the last frame of the longest animation below the
// modifier.
BakeOptions SceneBakeOptions(const SceneDescription& description, const BuiltScene& built,
                             std::optional<int> start = std::nullopt, std::optional<int> end = std::nullopt);

struct BakeResult {
  int frames = 0;
  int vertices = 0;  // of the first node
  int channels = 0;
  double seconds = 0.0;  // evaluation time of all frames
  std::vector<std::filesystem::path> written;
};

// Throws AppError for a frame range it cannot step, a result that is not finite, a file the
// scene read during the bake that failed (an animation's sample, a target's mesh), an output
// that names an input or another output, or one that cannot be written.
BakeResult RunBake(BuiltScene& built, const BakeOptions& options);
