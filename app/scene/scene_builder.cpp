/*
 * Turns a parsed scene description into a host scene ready to evaluate. Builder works in a fixed
 * order: it makes the nodes with their animations, puts one shared modifier on the listed nodes,
 * then either restores an archive or adds channels and applies settings, parameters, paint and
 * calls. Results gather in one BuiltScene, while maps keyed by node name keep the vertex counts
 * for the fit checks. Channel and target numbers count from 1 for the published functions, but
 * channels count from 0 in the parameter lists. A mismatch found on the way ends the build with an
 * AppError.
 */
#include "app/scene/scene_builder.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

#include "app/io/app_error.h"
#include "app/io/frame_range.h"
#include "app/io/obj_reader.h"
#include "app/io/pc2_file.h"
#include "app/scene/channel_lists.h"
#include "app/scene/mask_painting.h"
#include "app/scene/mesh_builder.h"
#include "app/scene/mesh_placement.h"
#include "app/scene/nearest_names.h"
#include "app/scene/object_points.h"
#include "app/scene/pc2_animation.h"
#include "app/scene/unread_settings.h"
#include "host/poly_object.h"
#include "host/tri_object.h"
#include "host/wstr.h"
#include "params/param_ids.h"
#include "plugin/library_exports.h"
#include "script/ikelvane_fp.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw AppError(where + ": " + what); }

// What is wrong when an animation's first sample is far from the mesh it animates (an
// animation may pose the mesh, so only a shape well off it counts); none when it is on it.
std::optional<std::string> FirstSampleOffMesh(const PC2SampleFile& file, const std::vector<Point3>& mesh,
                                              const std::string& meshName) {
  // The buffer holds one point per mesh vertex and Read fills it with a sample, so the animation's
  // point count must already match; BuildNode checks that before it calls.
  std::vector<Point3> first(mesh.size());
  if (mesh.empty() || !file.Read(0, first.data())) return std::nullopt;  // a failed read is reported by the bake
  const Placement placement = MeasurePlacement(mesh, first, kAnimationTolerance);
  if (placement.OnMesh()) return std::nullopt;
  char frame[32];
  std::snprintf(frame, sizeof frame, "%g", file.Header().startFrame);
  return std::string("its first sample (frame ") + frame + ") is far from the mesh of " + meshName + ": " +
         OffMeshText(placement) + "; " +
         (placement.turn ? TurnCauseText(*placement.turn, "the animation", "the mesh")
                         : "is it an animation of this mesh, with its vertex order?");
}

// Per-channel switches that are properties of the channel record, set through the
// published functions rather than the parameter block.
const std::map<std::string, std::string>& ChannelProperties() {
  static const std::map<std::string, std::string> properties = {
      {"HermiteTension", "SetHermiteTension"}, {"HermiteBias", "SetHermiteBias"}, {"MaskThroughProg", "SetMaskThroughProg"}};
  return properties;
}

// Target options and the published setter each maps to.
const std::map<std::string, std::string>& TargetSetters() {
  // The keys are the target options that ReadTarget lets through besides 'node' and 'pc2'.
  // AddChannel looks them up with at(), which throws on a missing key, so a new option has to be
  // added both here and there.
  static const std::map<std::string, std::string> setters = {
      {"name", "SetTargetName"},         {"enabled", "SetIsEnabled"},     {"multiplier", "SetProgTargetMultiplier"},
      {"offset", "SetProgTargetOffset"}, {"cache", "SetCacheMe"},         {"morphMode", "SetLocalMorphMode"},
      {"preload", "SetDoPreloadPC2"},    {"usePaint", "SetLocalUsePaint"}};
  return setters;
}

// The face and edge selections are derived from the vertex list whatever the level, so the three
// agree. Vertex numbers and soft weights are indexed unchecked here; BuildNode validates them
// first.
void SelectTri(Mesh& mesh, const SelectionDescription& sel) {
  const int n = mesh.getNumVerts();
  mesh.vertSel.SetSize(n);
  for (int v : sel.vertices) mesh.vertSel.Set(v);
  // Any text other than the three names compared here means object level, without an error;
  // ReadSelection has already refused unknown names.
  mesh.selLevel = sel.level == "vertex" ? MESH_VERTEX
                  : sel.level == "face" ? MESH_FACE
                  : sel.level == "edge" ? MESH_EDGE
                                        : MESH_OBJECT;
  mesh.faceSel.SetSize(mesh.getNumFaces());
  mesh.edgeSel.SetSize(3 * mesh.getNumFaces());
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const DWORD* c = mesh.faces[f].v;
    bool all = true;
    for (int k = 0; k < 3; ++k) {
      // Edge k of a face runs from corner k to the next one, wrapping from 2 to 0, and owns bit 3
      // * f + k. With vertices 0 and 1 selected, face 0 with corners 0, 1, 2 sets edge bit 0 only,
      // and the face itself stays unselected.
      const bool a = mesh.vertSel[static_cast<int>(c[k])], b = mesh.vertSel[static_cast<int>(c[(k + 1) % 3])];
      all = all && a;
      if (a && b) mesh.edgeSel.Set(3 * f + k);
    }
    if (all) mesh.faceSel.Set(f);
  }
  if (!sel.soft.empty()) {
    mesh.setVDataSupport(VDATA_SELECT);
    for (int v = 0; v < n; ++v) mesh.vertexFloat(VDATA_SELECT)[v] = sel.soft[static_cast<size_t>(v)];
  }
}

// Same derivation as SelectTri, but with flags on the elements: faces may have any number of
// corners, and an edge is one record with two ends rather than one of three per face. The flag is
// written for unselected elements too, so none keeps an earlier value.
void SelectPoly(MNMesh& mm, const SelectionDescription& sel) {
  std::vector<char> on(static_cast<size_t>(mm.VNum()), 0);
  for (int v : sel.vertices) on[static_cast<size_t>(v)] = 1;
  for (int v = 0; v < mm.VNum(); ++v) mm.v[v].SetFlag(MN_SEL, on[static_cast<size_t>(v)] != 0);
  mm.selLevel = sel.level == "vertex" ? MNM_SL_VERTEX
                : sel.level == "face" ? MNM_SL_FACE
                : sel.level == "edge" ? MNM_SL_EDGE
                                      : MNM_SL_OBJECT;
  for (int f = 0; f < mm.FNum(); ++f) {
    bool all = true;
    // A quad on vertices 0 to 3 with 0, 1 and 2 listed is not selected, although its edges 0-1 and
    // 1-2 are.
    for (int k = 0; k < mm.f[f].Deg(); ++k) all = all && on[static_cast<size_t>(mm.f[f].vtx[k])];
    mm.f[f].SetFlag(MN_SEL, all);
  }
  for (int e = 0; e < mm.ENum(); ++e) {
    MNEdge* edge = mm.E(e);
    edge->SetFlag(MN_SEL, on[static_cast<size_t>(edge->v1)] && on[static_cast<size_t>(edge->v2)]);
  }
  if (!sel.soft.empty()) {
    mm.setVDataSupport(MNM_VDATA_SELECT);
    for (int v = 0; v < mm.VNum(); ++v) mm.vertexFloat(MNM_VDATA_SELECT)[v] = sel.soft[static_cast<size_t>(v)];
  }
}

// Builds one scene and is then spent, since Run moves the result out. It holds a reference to the
// description and a plain pointer to the archive, so both must outlive it.
class Builder {
 public:
  Builder(const SceneDescription& description, const ModifierArchive* archive, ClassDesc* modifierClass)
      : description_(description), archive_(archive), modifierClass_(modifierClass ? modifierClass : LibClassDesc(0)) {}

  // The order carries the dependencies: nodes must exist before the modifier can sit on them, and
  // all channels are added before their lists are sized and filled. Defaults go in before a
  // channel's own settings and modifier-wide parameters after both, so a later write replaces an
  // earlier one. Raw calls come last and act on the finished setup.
  BuiltScene Run() {
    BuildNodes();
    // BuildNodes has to be done by now, as it collects the animation starts; ApplyChannelDefaults
    // needs the result for its first key.
    built_.sceneStartFrame = description_.startFrame ? *description_.startFrame : FirstAnimatedFrame(built_.animationStarts);
    ApplyModifier();
    if (archive_) {
      RestoreArchivedModifier(*archive_, built_);
    } else {
      for (size_t c = 0; c < description_.channels.size(); ++c) AddChannel(description_.channels[c], static_cast<int>(c) + 1);
      SizeChannelLists();
      for (size_t c = 0; c < description_.channels.size(); ++c) {
        ApplyChannelDefaults(description_.channels[c], static_cast<int>(c));
        ApplyChannelSettings(description_.channels[c], static_cast<int>(c));
      }
      built_.warnings = UnreadSettingWarnings(description_);
      ApplyVertexLimit();
      for (const ParamSetting& p : description_.parameters) built_.params->Set(p.name, p.value, p.where);
      // The reference object is itself a parameter, so its vertex count can be checked only once
      // the parameters are set.
      CheckReferenceObject();
      if (!description_.paint.empty()) PaintMasks(built_, description_.paint, description_.file.string());
      for (const CallDescription& call : description_.calls)
        built_.callResults.push_back(built_.ops->CallFromJson(call.function, call.args, call.where));
    }
    for (const std::string& w : built_.params->OutOfRangeWarnings()) built_.warnings.push_back(w);
    // Found while the nodes were built, but the assignment from UnreadSettingWarnings replaces the
    // whole list, so these are held apart and put at the front only now.
    built_.warnings.insert(built_.warnings.begin(), animationWarnings_.begin(), animationWarnings_.end());
    built_.referencePose = description_.referencePose;
    return std::move(built_);
  }

 private:
  const NodeDescription* FindNodeDescription(const std::string& name) const {
    for (const NodeDescription& n : description_.nodes)
      if (n.name == name) return &n;
    return nullptr;
  }
  std::vector<std::string> NodeNames() const {
    std::vector<std::string> names;
    for (const NodeDescription& n : description_.nodes) names.push_back(n.name);
    return names;
  }
  // Doubles as the existence check: ApplyModifier calls it and ignores the result, relying on the
  // throw for an unknown name.
  const NodeDescription& NodeNamed(const std::string& name, const std::string& where) const {
    const NodeDescription* n = FindNodeDescription(name);
    if (!n) Fail(description_.file.string() + ": " + where, "no node named '" + name + "'" + DidYouMean(name, NodeNames()));
    return *n;
  }
  std::string At(const std::string& where) const { return description_.file.string() + ": " + where; }

  // Nodes read in --load mode: the ones the modifier sits on and those node parameters name.
  std::set<std::string> NeededNodes() const {
    // Dereferences the archive, so it may be called only in archive mode.
    std::set<std::string> needed(description_.modifierNodes.begin(), description_.modifierNodes.end());
    needed.insert(archive_->referenceObjects.begin(), archive_->referenceObjects.end());
    return needed;
  }

  void BuildNodes() {
    const std::set<std::string> needed = archive_ ? NeededNodes() : std::set<std::string>();
    for (const NodeDescription& n : description_.nodes) {
      if (archive_ && !needed.count(n.name)) continue;
      BuildNode(n);
    }
  }

  // Checks the selection against the vertex count before a host object is made, then builds the
  // mesh, places it in the scene and attaches its animation. The count and the mesh are recorded
  // last, under the node's name, for ApplyModifier and the fit checks.
  void BuildNode(const NodeDescription& n) {
    PolyMeshData data = n.mesh ? *n.mesh : ReadObjFile(n.obj);
    const int count = data.NumVerts();
    // Only the upper bound is tested, since ReadSelection has refused negative numbers. With 8
    // vertices, 7 is the last number accepted.
    if (n.selection) {
      for (size_t i = 0; i < n.selection->vertices.size(); ++i)
        if (n.selection->vertices[i] >= count)
          Fail(At(n.where + ".selection.vertices[" + std::to_string(i) + "]"),
               "vertex " + std::to_string(n.selection->vertices[i]) + " does not exist (" + n.obj.string() + " has " +
                   std::to_string(count) + " vertices)");
      if (!n.selection->soft.empty() && static_cast<int>(n.selection->soft.size()) != count)
        Fail(At(n.where + ".selection.soft"),
             "expected one weight per vertex: " + std::to_string(count) + ", not " + std::to_string(n.selection->soft.size()));
    }
    Object* obj = nullptr;
    if (n.poly) {
      PolyObject* poly = CreateEditablePolyObject();
      BuildPolyMesh(data, poly->GetMesh());
      if (n.selection) SelectPoly(poly->GetMesh(), *n.selection);
      obj = poly;
    } else {
      TriObject* tri = CreateNewTriObject();
      tri->GetMesh() = BuildTriMesh(data);
      if (n.selection) SelectTri(tri->GetMesh(), *n.selection);
      obj = tri;
    }
    INode* node = built_.scene->CreateNode(FromUtf8(n.name), obj);
    if (n.transform) node->SetObjectTM(*n.transform);
    node->Hide(n.hidden);
    if (n.animation) {
      // Read sample by sample during the bake; only the header is read here.
      auto file = std::make_unique<PC2SampleFile>(*n.animation);
      const PC2Header& cache = file->Header();
      if (cache.numPoints != count)
        Fail(n.animation->string(), "the animation has " + std::to_string(cache.numPoints) + " points but " + n.obj.string() +
                                        " has " + std::to_string(count) + " vertices");
      if (cache.numSamples < 1) Fail(n.animation->string(), "the animation holds no samples");
      CheckPC2SampleRate(cache.sampleRate, n.animation->string());
      built_.animationStarts.push_back(cache.startFrame);
      // A run of n samples spans n - 1 steps: a start of 10 with 21 samples at a rate of 0.5 ends
      // at 10 + 20 * 0.5 = 20.
      built_.animationEnds.push_back(static_cast<double>(cache.startFrame) +
                                     static_cast<double>(cache.numSamples - 1) * cache.sampleRate);
      // Needs both the open file and the positions, so it runs before the file is moved into
      // PC2Animation and the mesh data into topologies_. The result is a warning and the build
      // goes on.
      if (std::optional<std::string> off = FirstSampleOffMesh(*file, data.positions, n.obj.string()))
        animationWarnings_.push_back(n.animation->string() + ": " + *off);
      auto* animation = new PC2Animation(std::move(file));
      built_.animations.push_back(animation);
      // Put on the node before the modifier is, which is what leaves the animation below it.
      built_.scene->ApplyModifier(node, animation);
      animations_[n.name] = animation;
    }
    vertexCounts_[n.name] = count;
    topologies_[n.name] = std::move(data);
  }

  // All names are checked in a first pass, before the modifier is created, so an unknown or
  // repeated name cannot leave behind a modifier that no scene owns yet.
  void ApplyModifier() {
    std::set<std::string> seen;
    for (size_t i = 0; i < description_.modifierNodes.size(); ++i) {
      const std::string& name = description_.modifierNodes[i];
      const std::string where = "modifier.nodes[" + std::to_string(i) + "]";
      NodeNamed(name, where);
      if (!seen.insert(name).second) Fail(At(where), "the modifier is already on '" + name + "'");
    }
    // The scene owns the modifier from its first application on.
    built_.modifier = CreateModifier(*modifierClass_);
    for (const std::string& name : description_.modifierNodes) {
      INode* node = built_.scene->FindNode(FromUtf8(name));
      built_.scene->ApplyModifier(node, built_.modifier);
      // Reading animations_ with [] gives a null pointer for a node without an animation.
      // NodeNamed cannot fail here, as the first pass has looked up the same names.
      built_.modified.push_back({node, name, topologies_[name], animations_[name], NodeNamed(name, "").poly});
    }
    FPMixinInterface* fpi = built_.modifier->GetInterface(KELVANE_FP_INTERFACE_ID);
    if (!fpi) throw AppError("the modifier publishes no KelvaneOps interface");
    built_.ops = std::make_unique<PublishedCaller>(*fpi, *built_.scene);
    built_.params = std::make_unique<ParamAssigner>(*built_.modifier->pblock2, *built_.scene);
  }

  // Targets and reference objects must fit every mesh the modifier sits on.
  void CheckFits(int count, const std::string& what, const std::string& where) const {
    // Relies on ApplyModifier having filled built_.modified; with an empty list every count would
    // pass.
    for (const ModifiedNode& m : built_.modified) {
      const int expected = vertexCounts_.at(m.name);
      if (count != expected)
        Fail(At(where),
             what + " has " + std::to_string(count) + " vertices but '" + m.name + "' has " + std::to_string(expected));
    }
  }

  // A target is added, confirmed with TargetAt, and only then given its options, because the
  // setters address it by channel and position.
  void AddChannel(const ChannelDescription& c, int channel) {
    built_.channelNames.push_back(c.name);
    for (size_t t = 0; t < c.targets.size(); ++t) {
      const TargetDescription& target = c.targets[t];
      if (!target.node.empty()) {
        const NodeDescription& n = NodeNamed(target.node, target.where + ".node");
        CheckFits(vertexCounts_.at(n.name), "target node '" + n.name + "'", target.where);
        if (std::count(description_.modifierNodes.begin(), description_.modifierNodes.end(), n.name))
          Fail(At(target.where + ".node"), "'" + n.name + "' carries the modifier itself and cannot be its target");
        built_.ops->Call("AddMorphTarget", {FPValue::Node(built_.scene->FindNode(FromUtf8(n.name))), FPValue::Int(channel)},
                         At(target.where));
      } else {
        const PC2SampleFile file(target.pc2);  // its header; the modifier reads the samples
        const PC2Header& cache = file.Header();
        CheckFits(cache.numPoints, "the point cache " + target.pc2.string(), target.where);
        if (cache.numSamples < 1) Fail(target.pc2.string(), "the point cache holds no samples");
        built_.ops->Call("AddPC2Target", {FPValue::String(FromUtf8(target.pc2.string())), FPValue::Int(channel)},
                         At(target.where));
      }
      const int position = static_cast<int>(t) + 1;
      // The modifier refuses a target without a word; a refused one would shift every
      // later channel.
      if (!built_.modifier->TargetAt(channel, position)) Fail(At(target.where), "the modifier refused this target");
      // The value is passed on as raw JSON behind the two numbers: multiplier 0.5 on the second
      // target of the first channel becomes SetProgTargetMultiplier with [1, 2, 0.5].
      for (const auto& option : target.options.items()) {
        const std::string& setter = TargetSetters().at(option.key());
        built_.ops->CallFromJson(setter, json::array({channel, position, option.value()}), At(target.where + "." + option.key()));
      }
    }
    if (!c.name.empty())
      built_.ops->Call("SetChannelName", {FPValue::Int(channel), FPValue::String(FromUtf8(c.name))}, At(c.where));
  }

  void SizeChannelLists() {
    const int channels = static_cast<int>(description_.channels.size());
    ::SizeChannelLists(*built_.modifier->pblock2, channels);
    for (int c = 0; c < channels; ++c) {
      const ChannelDescription& description = description_.channels[static_cast<size_t>(c)];
      NewChannelEntries entries{c, description.name, static_cast<int>(description.targets.size()), ""};
      for (const TargetDescription& t : description.targets)
        if (!t.node.empty()) {
          entries.firstNode = t.node;
          break;
        }
      StartChannelEntries(*built_.params, entries, At(description.where));
    }
  }

  // Settings listed in ChannelProperties go to a published function, the rest to the parameter
  // lists, and the two count differently: for position 0, HermiteBias calls SetHermiteBias with
  // channel 1, while a parameter is written to entry 0.
  void ApplyChannelSettings(const ChannelDescription& c, int position) {
    for (const ParamSetting& s : c.settings) {
      const auto property = ChannelProperties().find(s.name);
      if (property != ChannelProperties().end())
        built_.ops->CallFromJson(property->second, json::array({position + 1, s.value}), At(s.where));
      else built_.params->SetEntry(s.name, position, s.value, At(s.where));
    }
  }

  // Defaults the scene reader gives a channel that leaves them out (the parameter block's own
  // defaults stay as they are): two or more targets get the identity ProgressionCurve, so
  // weight w reaches progression w; a point-cache target plays its samples over the scene's
  // frame range.
  void ApplyChannelDefaults(const ChannelDescription& c, int position) {
    // SetsParameter also looks at the modifier-wide parameters, so a curve given in either place
    // keeps the default out.
    if (SetsParameter(c, "ProgressionCurve")) return;
    int enabled = 0;
    bool pointCache = false;
    for (const TargetDescription& t : c.targets)
      if (IsEnabledTarget(t)) {
        ++enabled;
        // Overwritten by each enabled target, which does not matter: it is read only when exactly
        // one is enabled, and then it describes that one.
        pointCache = !t.pc2.empty();
      }
    const std::string where = At(c.where + ".settings.ProgressionCurve (default)");
    if (enabled >= 2) {
      built_.params->SetEntry("ProgressionCurve", position, json{{"keys", {{0, 0.0}, {100, 1.0}}}}, where);
    } else if (enabled == 1 && pointCache) {
      const int start = built_.sceneStartFrame;
      const int end = description_.endFrame.value_or(LastAnimatedFrame(built_.animationEnds, start));
      // Key positions are frames here, not weights as above. With start 0 and end 100 the keys are
      // (0, 0) and (100, 1). When the end is not after the start, a second key would coincide with
      // or precede the first, so only the one with value 0 is written.
      const json keys = end > start ? json{{start, 0.0}, {end, 1.0}} : json{{start, 0.0}};
      built_.params->SetEntry("ProgressionCurve", position, json{{"keys", keys}}, where);
    }
  }
  bool SetsParameter(const ChannelDescription& c, const std::string& name) const {
    for (const ParamSetting& s : c.settings)
      if (s.name == name) return true;
    for (const ParamSetting& p : description_.parameters)
      if (p.name == name) return true;
    return false;
  }

  // The limit switches DoVertLimit on; the modifier's parameters come after and may turn it
  // off again. Listed vertices must exist on every node the modifier sits on.
  void ApplyVertexLimit() {
    const json& limit = description_.vertexLimit;
    // Null means the scene file gave no limit, and DoVertLimit is then left alone.
    if (limit.is_null()) return;
    const std::string where = At("modifier.vertexLimit");
    built_.params->Set("DoVertLimit", 1, where);
    if (limit.is_string()) {
      built_.ops->Call("SetLimitToStackSelection", {}, where);
      return;
    }
    // The evaluation keeps its working tables per list entry: a list longer than the mesh
    // (vertices listed again and again) would cost more than evaluating the whole mesh.
    for (const ModifiedNode& m : built_.modified)
      if (limit.size() > static_cast<size_t>(vertexCounts_.at(m.name)))
        Fail(where, std::to_string(limit.size()) + " entries, more than the " + std::to_string(vertexCounts_.at(m.name)) +
                        " vertices of '" + m.name + "'");
    Tab<int> vertices;
    for (size_t i = 0; i < limit.size(); ++i) {
      const int v = limit[i].get<int>();
      // Numbers start at 1, so the count itself is valid: with 8 vertices, 8 passes and 9 fails.
      // ReadVertexLimit has already refused anything below 1.
      for (const ModifiedNode& m : built_.modified)
        if (v > vertexCounts_.at(m.name))
          Fail(where + "[" + std::to_string(i) + "]", "vertex " + std::to_string(v) + " is past the last vertex of '" + m.name +
                                                          "' (" + std::to_string(vertexCounts_.at(m.name)) + ")");
      vertices.Append(v);
    }
    // The table is passed by pointer, so it has to live until the call returns.
    built_.ops->Call("SetLimitToArray", {FPValue::IntTabByRef(&vertices)}, where);
  }

  // The count is found through the node's name, so the reference object must be a node that
  // BuildNode recorded. Without a reference object there is nothing to check.
  void CheckReferenceObject() {
    INode* ref = built_.modifier->pblock2->GetINode(param::ReferenceObject);
    if (ref) CheckFits(vertexCounts_.at(ToUtf8(ref->GetName())), "the reference object", "modifier.parameters.ReferenceObject");
  }

  const SceneDescription& description_;
  const ModifierArchive* archive_;
  ClassDesc* modifierClass_;
  BuiltScene built_;
  // Keyed by node name, which ParseSceneText keeps unique; a repeated name would overwrite the
  // earlier node's entry.
  std::map<std::string, int> vertexCounts_;
  std::map<std::string, PolyMeshData> topologies_;
  std::map<std::string, PC2Animation*> animations_;
  std::vector<std::string> animationWarnings_;  // animations whose first sample is off their mesh
};
}  // namespace

// The caller gets a bare pointer and must hand it to an owner. A null from Create takes the same
// path as a wrong type: the cast gives null, deleting null does nothing, and the error is thrown.
kelvane* CreateModifier(ClassDesc& modifierClass) {
  Animatable* created = modifierClass.Create(FALSE);
  auto* mod = dynamic_cast<kelvane*>(created);
  if (!mod) {
    delete created;
    throw AppError("the modifier's class descriptor made no kelvane modifier");
  }
  return mod;
}

BuiltScene BuildScene(const SceneDescription& description, const ModifierArchive* archive, ClassDesc* modifierClass) {
  return Builder(description, archive, modifierClass).Run();
}
