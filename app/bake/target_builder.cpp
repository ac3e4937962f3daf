/*
 * Turns a sculpted mesh into a target for the modifier, and a stored target back into a mesh, by
 * calling the modifier's published functions on temporary scene nodes. A sculpt is compared with
 * the mesh below the modifier: CheckSculptPlacement judges it at a frame the caller names,
 * FrameOfSculpt searches a range for its frame. BuildTargetFromSculpt then works at one frame and
 * checks just the vertex count, so placement is the caller's concern. These steps share the host's
 * time, the modifier's cached reference and the listener, where BuildTarget's refusals are read.
 */
#include "app/bake/target_builder.h"

#include <algorithm>
#include <cmath>

#include "app/io/app_error.h"
#include "app/io/frame_range.h"
#include "app/scene/mesh_builder.h"
#include "app/scene/mesh_placement.h"
#include "app/scene/nearest_names.h"
#include "app/scene/object_points.h"
#include "frames/surface_algorithm.h"
#include "host/listener.h"
#include "host/poly_object.h"
#include "host/tri_object.h"
#include "host/wstr.h"
#include "params/param_ids.h"

namespace {
// A scene node holding a copy of `node`'s mesh with other positions, deleted with this.
class ScratchNode {
 public:
  // Takes the node's topology and swaps in the given positions, which must be one per vertex in
  // the node's order because the faces index into them. A poly node gets a poly object and any
  // other a tri object, so the copy is of the same kind as the original.
  ScratchNode(BuiltScene& built, const ModifiedNode& node, const std::wstring& name, std::span<const Point3> positions)
      : scene_(*built.scene) {
    PolyMeshData mesh = node.topology;
    mesh.positions.assign(positions.begin(), positions.end());
    Object* obj = nullptr;
    if (node.poly) {
      PolyObject* poly = CreateEditablePolyObject();
      BuildPolyMesh(mesh, poly->GetMesh());
      obj = poly;
    } else {
      TriObject* tri = CreateNewTriObject();
      tri->GetMesh() = BuildTriMesh(mesh);
      obj = tri;
    }
    node_ = scene_.CreateNode(name, obj);
  }
  // A copy would delete the same scene node a second time.
  ScratchNode(const ScratchNode&) = delete;
  ScratchNode& operator=(const ScratchNode&) = delete;
  ~ScratchNode() { scene_.DeleteNode(node_); }

  INode* Node() const { return node_; }
  // The positions as the published function left them (a node without modifiers evaluates
  // to its own object).
  std::vector<Point3> Positions() const {
    std::vector<Point3> out;
    GetObjectPoints(node_->GetObjectRef(), out);
    return out;
  }

 private:
  Scene& scene_;
  INode* node_ = nullptr;
};

// Listener lines written since construction.
class ListenerSince {
 public:
  // Keeps a count rather than an iterator, so lines added later cannot invalidate it. The stream
  // must not be cleared while this is in use, or the count would skip new lines.
  ListenerSince() : first_(the_listener->edit_stream->Entries().size()) {}
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    const auto& entries = the_listener->edit_stream->Entries();
    for (size_t i = first_; i < entries.size(); ++i) {
      std::string line = ToUtf8(entries[i]);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      out.push_back(line);
    }
    return out;
  }

 private:
  size_t first_;
};

// The lines by which BuildTarget refuses to build; each becomes an error of the tool.
bool IsBuildFailure(const std::string& line) {
  // Compared as whole lines, after Lines has stripped the line ends. The texts must match the
  // modifier's own wording exactly; a line that differs in one character is not taken as a
  // failure.
  static const char* const failures[] = {
      "Vert count of memesh doesn't match vertcount of reference mesh",
      "Vert count of target is less than vertcount of reference mesh",
      "No cached reference data, evaluate the modifier before building a target",
      "Reference node not found",
  };
  return std::any_of(std::begin(failures), std::end(failures), [&](const char* f) { return line == f; });
}

std::string Frame(int frame) { return "frame " + std::to_string(frame); }

// A sculpt is taken to be made at another frame when that frame's posed mesh is this many
// times nearer to it, unless it already lies on the given frame's within float rounding.
constexpr double kOtherFrameFactor = 10.0;
// A fraction of the mesh's size: with a size of 100, a median distance up to 0.001 counts as lying
// on the given frame's mesh.
constexpr double kExactFit = 1e-5;

std::string PosedMeshName(const ModifiedNode& node, int frame) {
  return "the posed mesh of '" + node.name + "' at " + Frame(frame);
}

// The node's mesh as it arrives below the modifier at the frame: what a sculpt made there started from.
std::vector<Point3> PosedMesh(BuiltScene& built, const ModifiedNode& node, int frame) {
  // The count check lets callers pair the result with a sculpt vertex by vertex.
  std::vector<Point3> posed;
  if (!built.PointsBelowModifier(node.node, frame * TICKS_PER_FRAME, posed) ||
      static_cast<int>(posed.size()) != node.topology.NumVerts())
    throw AppError("the stack below the modifier gives no mesh with " + std::to_string(node.topology.NumVerts()) +
                   " vertices at " + Frame(frame));
  return posed;
}

// What keeps a channel from giving back the sculpt exactly: frames that BuildTarget does not
// measure in, and channels that already move the node at the frame.
std::vector<std::string> BuildWarnings(BuiltScene& built, const ModifiedNode& node, int frame, std::span<const Point3> below) {
  std::vector<std::string> warnings;
  const IParamBlock2& pb = *built.modifier->pblock2;
  const int algorithm = pb.GetInt(param::SurfaceAlgorithm, 0);
  // The warning needs both conditions: one of these three algorithms and a MorphUVDominance of 0.
  const bool framesDiffer = algorithm == kMapGradient || algorithm == kFirstFaceEdge || algorithm == kMapGradientRaw;
  if (framesDiffer && pb.GetInt(param::MorphUVDominance, 0) == 0)
    warnings.push_back("SurfaceAlgorithm " + std::to_string(algorithm) +
                       " builds different u- and v-dominant frames and BuildTarget measures in the v-dominant ones: "
                       "bake the target on a channel with UVDominance 1, and MorphUVDominance 1, to get the sculpt back");
  // Compares the node's full evaluation with the mesh below the modifier and keeps the largest
  // vertex distance: 0, 0.2 and 0.05 give 0.2. A mesh that cannot be read or has another vertex
  // count is passed over without a warning.
  std::vector<Point3> out;
  if (GetObjectPoints(node.node->EvalWorldState(frame * TICKS_PER_FRAME).obj, out) && out.size() == below.size()) {
    float moved = 0.0f;
    for (size_t v = 0; v < out.size(); ++v) moved = std::max(moved, Length(out[v] - below[v]));
    if (moved > 0.0f)
      warnings.push_back("the scene's channels already move '" + node.name + "' at " + Frame(frame) + " (by up to " +
                         std::to_string(moved) +
                         "): the target holds the whole sculpt, measured from the mesh below the modifier, and a "
                         "channel using it adds to theirs");
  }
  return warnings;
}
}  // namespace

// The result refers into built.modified, so it holds only while that vector is left unchanged. An
// empty name is accepted when there is exactly one node to mean.
const ModifiedNode& ModifiedNodeNamed(const BuiltScene& built, const std::string& name) {
  if (name.empty()) {
    if (built.modified.size() == 1) return built.modified[0];
    std::string names;
    for (const ModifiedNode& m : built.modified) names += (names.empty() ? "" : ", ") + m.name;
    throw AppError("the modifier sits on several nodes (" + names + "): name one with --node");
  }
  std::vector<std::string> names;
  for (const ModifiedNode& m : built.modified) {
    // The first node with the name wins. The names gathered along the way serve the suggestion in
    // the error below.
    if (m.name == name) return m;
    names.push_back(m.name);
  }
  throw AppError("the modifier does not sit on a node named '" + name + "'" + DidYouMean(name, names));
}

// Equal counts are all that is tested; a sculpt with reordered vertices passes here and can show
// up only as a poor fit later.
void CheckSculptVertexCount(const ModifiedNode& node, std::span<const Point3> sculpt) {
  const int n = node.topology.NumVerts();
  if (static_cast<int>(sculpt.size()) != n)
    throw AppError("the sculpt has " + std::to_string(sculpt.size()) + " vertices but '" + node.name + "' has " +
                   std::to_string(n) + ": a sculpt keeps the mesh's vertices and their order");
}

// Evaluates the stack below the modifier at each frame of the range and keeps the one with the
// smallest median distance, so the cost grows with the range.
SculptFrameFit BestFittingFrame(BuiltScene& built, const ModifiedNode& node, std::span<const Point3> sculpt, int first,
                                int last) {
  CheckSculptVertexCount(node, sculpt);
  // The dereference of best at the end needs at least one pass through the loop, so first must not
  // lie after last.
  CheckedFrameCount(first, last);
  std::optional<SculptFrameFit> best;
  for (int f = first; f <= last; ++f) {
    const std::vector<Point3> posed = PosedMesh(built, node, f);
    const double median = MedianDistance(posed, sculpt);
    // The strict comparison keeps the earliest of equal frames: medians 0.4, 0.1 and 0.1 at frames
    // 5, 6 and 7 give frame 6.
    if (!best || median < best->median) best = SculptFrameFit{f, median};
  }
  return *best;
}

// Returns quietly when the sculpt belongs to the given frame and throws otherwise; the range from
// first to last is where a better frame is looked for.
void CheckSculptPlacement(BuiltScene& built, const ModifiedNode& node, int frame, std::span<const Point3> sculpt, int first,
                          int last) {
  CheckSculptVertexCount(node, sculpt);
  CheckedFrameCount(frame, frame);
  const Placement placement = MeasurePlacement(PosedMesh(built, node, frame), sculpt, kSculptTolerance);
  // A turn explains the misfit by itself, so it is reported without a best frame and the search
  // through the range is skipped.
  if (placement.turn) throw AppError(SculptOffMessage(placement, PosedMeshName(node, frame), std::nullopt, "--force"));
  // A neighbouring frame can lie within the tolerance of slow motion; the sculpt's own frame
  // still fits it far better than any other.
  const SculptFrameFit best = BestFittingFrame(built, node, sculpt, first, last);
  // With a median of 0.5 at the given frame, another frame at 0.04 counts as the sculpt's own
  // (0.04 * 10 = 0.4 is below 0.5), while one at 0.06 does not. The last condition keeps rounding
  // noise from deciding: when the given frame fits almost exactly, a still smaller median
  // elsewhere means nothing.
  const bool elsewhere =
      best.frame != frame && best.median * kOtherFrameFactor < placement.median && placement.median > kExactFit * placement.size;
  // Lying within the tolerance is not enough when another frame fits far better.
  if (placement.OnMesh() && !elsewhere) return;
  throw AppError(SculptOffMessage(placement, PosedMeshName(node, frame), best, "--force"));
}

// Returns the best-fitting frame if the sculpt really lies on the mesh there, and throws
// otherwise.
int FrameOfSculpt(BuiltScene& built, const ModifiedNode& node, std::span<const Point3> sculpt, int first, int last) {
  const SculptFrameFit fit = BestFittingFrame(built, node, sculpt, first, last);
  const Placement nearest = MeasurePlacement(PosedMesh(built, node, fit.frame), sculpt, kSculptTolerance);
  // The smallest median merely ranks the frames, so the winner still has to pass the placement
  // test.
  if (nearest.OnMesh()) return fit.frame;
  const std::string range = " (nor at any other frame of " + std::to_string(first) + " to " + std::to_string(last) + ")";
  // Off at every frame: an axis turn of some frame's posed mesh may explain it.
  for (int f = first; f <= last; ++f) {
    // The best frame's measurement is reused rather than evaluated again. The first frame whose
    // mesh shows a turn ends the search with that explanation.
    const Placement p = f == fit.frame ? nearest : MeasurePlacement(PosedMesh(built, node, f), sculpt, kSculptTolerance);
    if (p.turn) throw AppError(SculptOffMessage(p, PosedMeshName(node, f) + range, std::nullopt, "--force"));
  }
  throw AppError(SculptOffMessage(nearest, PosedMeshName(node, fit.frame) + range, std::nullopt, "--force"));
}

BuiltTarget BuildTargetFromSculpt(BuiltScene& built, const ModifiedNode& node, int frame, std::span<const Point3> sculpt) {
  const int n = node.topology.NumVerts();
  CheckSculptVertexCount(node, sculpt);
  CheckedFrameCount(frame, frame);
  const TimeValue t = frame * TICKS_PER_FRAME;
  GetCOREInterface()->SetTime(t);
  node.node->EvalWorldState(t);  // the modifier caches what it has not cached yet
  // Read after the evaluation above, which may be what creates the reference. The modifier keeps
  // ownership of it, and the count test also turns away a reference holding a different number of
  // vertices than this node.
  const vLocalMeshData* reference = built.modifier->modifierReferenceCopy.get();
  if (!reference || reference->referenceCache.Count() != n)
    throw AppError("the modifier has no reference data for '" + node.name + "' at " + Frame(frame) +
                   " (its evaluation stopped; see the messages above)");
  const std::vector<Point3> below = PosedMesh(built, node, frame);

  BuiltTarget result;
  result.warnings = BuildWarnings(built, node, frame, below);
  // The target node starts from the reference shape, and its positions are read back once
  // BuildTarget has run.
  const std::vector<Point3> referencePositions(reference->referenceCache.begin(), reference->referenceCache.end());
  // The three nodes are in the scene until this function ends, and their destructors remove them
  // on the error paths too.
  ScratchNode surface(built, node, L"kelvane build-target: posed mesh", below);
  ScratchNode sculpted(built, node, L"kelvane build-target: sculpt", sculpt);
  ScratchNode target(built, node, L"kelvane build-target: target", referencePositions);
  // Created right before the call, so lines logged by the evaluations above are not mistaken for
  // BuildTarget's.
  const ListenerSince listener;
  // The nodes go by position: posed mesh, sculpt, then the node to receive the target.
  built.ops->Call("BuildTarget", {FPValue::Node(surface.Node()), FPValue::Node(sculpted.Node()), FPValue::Node(target.Node())},
                  "build-target", t);
  // Refusals are recognised by their listener lines. Without this check, whatever positions the
  // target node holds after a refusal would pass for a built target.
  for (const std::string& line : listener.Lines())
    if (IsBuildFailure(line)) throw AppError("BuildTarget: " + line);
  result.positions = target.Positions();
  for (size_t v = 0; v < result.positions.size(); ++v)
    if (!IsFinite(result.positions[v]))
      throw AppError("the built target is not finite at vertex " + std::to_string(v) + " (degenerate frames at " + Frame(frame) +
                     ")");
  return result;
}

// Channel and target are numbered from 1, as in the messages: channel 2 is LDL[1], while TargetAt
// and ExtractTarget are given the numbers unshifted.
std::vector<Point3> ExtractTargetShape(BuiltScene& built, const ModifiedNode& node, int channel, int target) {
  const kelvane& mod = *built.modifier;
  if (channel < 1 || channel > mod.LDL.Count())
    throw AppError("there is no channel " + std::to_string(channel) + ": the modifier has " + std::to_string(mod.LDL.Count()) +
                   " channel" + (mod.LDL.Count() == 1 ? "" : "s") + " (numbered from 1)");
  // Valid only after the channel check above, since it indexes LDL with channel - 1.
  const int targets = mod.LDL[channel - 1]->ProgTargs.Count();
  if (target < 1 || target > targets)
    throw AppError("channel " + std::to_string(channel) + " has no target " + std::to_string(target) + ": it has " +
                   std::to_string(targets) + " (numbered from 1)");
  const Tab<Point3>& cache = mod.TargetAt(channel, target)->referenceCache;
  const std::string which = "target " + std::to_string(target) + " of channel " + std::to_string(channel);
  // Tested before the count comparison, so a target without a shape gets its own message instead
  // of "0 vertices".
  if (cache.empty()) throw AppError(which + " has no cached shape");
  if (cache.Count() != node.topology.NumVerts())
    throw AppError(which + " has cached " + std::to_string(cache.Count()) + " vertices but '" + node.name + "' has " +
                   std::to_string(node.topology.NumVerts()));
  if (!std::all_of(cache.begin(), cache.end(), [](const Point3& p) { return IsFinite(p); }))
    throw AppError(which + " has a cached shape that is not finite");
  // The node's own positions are just a starting shape with the right vertex count; the target's
  // shape is read from the copy after the call.
  ScratchNode copy(built, node, L"kelvane extract-target: target", node.topology.positions);
  built.ops->Call("ExtractTarget", {FPValue::Node(copy.Node()), FPValue::Int(channel), FPValue::Int(target)}, "extract-target");
  // The positions are gathered into the return value before the copy's destructor deletes its
  // node.
  return copy.Positions();
}
