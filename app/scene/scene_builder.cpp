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
#include "app/scene/mesh_selection.h"
#include "app/scene/nearest_names.h"
#include "app/scene/object_points.h"
#include "app/scene/on_demand_mesh.h"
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

// Every string anywhere in a JSON value: the node names a setting or a call may give.
void CollectStrings(const json& value, std::set<std::string>& out) {
  if (value.is_string()) out.insert(value.get<std::string>());
  if (value.is_structured())
    for (const json& item : value) CollectStrings(item, out);
}

// Whether the target's "cache" option, when given, leaves caching on.
bool CachedTarget(const TargetDescription& t) {
  const auto cache = t.options.find("cache");
  return cache == t.options.end() || !(*cache == false || (cache->is_number() && *cache == 0));
}

// Nodes the scene names only as cached targets, read from OBJ files as triangle meshes and
// not animated: what reads them is the modifier caching them. A node the modifier sits on,
// a node a setting names (a reference object) and a target not cached (read every frame)
// stay held; so does every node of a scene with raw calls, which may point anything at them.
std::set<std::string> OnDemandNodes(const SceneDescription& description) {
  std::set<std::string> targets, held(description.modifierNodes.begin(), description.modifierNodes.end());
  if (!description.calls.empty()) return {};
  for (const ParamSetting& p : description.parameters) CollectStrings(p.value, held);
  for (const ChannelDescription& c : description.channels) {
    for (const ParamSetting& s : c.settings) CollectStrings(s.value, held);
    for (const TargetDescription& t : c.targets) {
      if (t.node.empty()) continue;
      (CachedTarget(t) ? targets : held).insert(t.node);
    }
  }
  std::set<std::string> onDemand;
  for (const NodeDescription& n : description.nodes)
    if (targets.count(n.name) && !held.count(n.name) && !n.mesh && !n.poly && !n.animation) onDemand.insert(n.name);
  return onDemand;
}

class Builder {
 public:
  Builder(const SceneDescription& description, const ModifierArchive* archive, ClassDesc* modifierClass,
          TargetMeshes targetMeshes)
      : description_(description),
        archive_(archive),
        modifierClass_(modifierClass ? modifierClass : LibClassDesc(0)),
        onDemand_(targetMeshes == TargetMeshes::kBuiltOnDemand && !archive ? OnDemandNodes(description)
                                                                           : std::set<std::string>()) {}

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

  void BuildNode(const NodeDescription& n) {
    PolyMeshData data = n.mesh ? *n.mesh : ReadObjFile(n.obj);
    const int count = data.NumVerts();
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
    if (onDemand_.count(n.name)) {
      auto* onDemand = new OnDemandMeshObject(n.obj, n.selection, count);
      built_.onDemandMeshes.push_back(onDemand);
      obj = onDemand;
    } else if (n.poly) {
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
      built_.animationEnds.push_back(static_cast<double>(cache.startFrame) +
                                     static_cast<double>(cache.numSamples - 1) * cache.sampleRate);
      if (std::optional<std::string> off = FirstSampleOffMesh(*file, data.positions, n.obj.string()))
        animationWarnings_.push_back(n.animation->string() + ": " + *off);
      auto* animation = new PC2Animation(std::move(file));
      built_.animations.push_back(animation);
      built_.scene->ApplyModifier(node, animation);
      animations_[n.name] = animation;
    }
    vertexCounts_[n.name] = count;
    if (std::count(description_.modifierNodes.begin(), description_.modifierNodes.end(), n.name))
      topologies_[n.name] = std::move(data);
  }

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
      built_.modified.push_back({node, name, std::move(topologies_[name]), animations_[name], NodeNamed(name, "").poly});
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
  std::set<std::string> onDemand_;  // nodes whose meshes are built when converted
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

BuiltScene BuildScene(const SceneDescription& description, const ModifierArchive* archive, ClassDesc* modifierClass,
                      TargetMeshes targetMeshes) {
  return Builder(description, archive, modifierClass, targetMeshes).Run();
}
