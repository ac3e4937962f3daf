#pragma once
// Steps time over the frame range, evaluates every node the modifier sits on, and writes
// the outputs once all frames are done: a PC2 cache per node (one sample per frame, sample
// rate 1, start frame = first frame), OBJ files per node and frame, the saved modifier.
// Every file is written atomically; when one fails, the files this bake already wrote are
// removed again, so a failed bake leaves no output behind.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/built_scene.h"
#include "app/scene_description.h"

struct BakeOptions {
  int startFrame = 0;
  int endFrame = 0;
  std::optional<std::filesystem::path> pc2, obj, save;
  bool progress = false;  // draw a progress bar on stderr
  // Called with each node's result (by its position in BuiltScene::modified) at each frame.
  std::function<void(size_t node, int frame, std::span<const Point3> points)> onFrame;
};

// The frame range and outputs the scene file asks for: its frames, else from `start` (or
// 0) to the last frame of the longest animation below the modifier.
BakeOptions SceneBakeOptions(const SceneDescription& description, const BuiltScene& built,
                             std::optional<int> start = std::nullopt);

struct BakeResult {
  int frames = 0;
  int vertices = 0;  // of the first node
  int channels = 0;
  double seconds = 0.0;  // evaluation time of all frames
  std::vector<std::filesystem::path> written;
};

// Throws AppError for an empty frame range, a result that is not finite, or an output
// that cannot be written.
BakeResult RunBake(BuiltScene& built, const BakeOptions& options);
