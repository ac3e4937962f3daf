/*
 * Sets up a host scene holding one mesh node with a kelvane modifier on it, then drives that
 * modifier through its published functions and its parameter block. Adding a target puts the
 * positions on a node or checks a point-cache file, calls the published function, compares the
 * modifier's own target lists with the expected count, and only then updates the parameter lists.
 * Evaluation writes positions into the object below the modifier and reads the finished mesh from
 * the node's stack. Channel numbers are 1-based in the public methods and 0-based in LDL and the
 * parameter entries. Refusals are thrown as AppError.
 */
#include "python/modifier_session.h"

#include <cmath>
#include <memory>

#include "app/bake/message_routing.h"
#include "app/io/app_error.h"
#include "app/io/atomic_file.h"
#include "app/io/pc2_sample_file.h"
#include "app/scene/channel_lists.h"
#include "app/scene/mesh_builder.h"
#include "app/scene/modifier_archive.h"
#include "app/scene/object_points.h"
#include "host/listener.h"
#include "host/poly_object.h"
#include "host/tri_object.h"
#include "host/wstr.h"
#include "script/ikelvane_fp.h"

using nlohmann::json;
namespace fs = std::filesystem;

// Clears the messages of the previous operation and collects this one's.
class ModifierSession::Operation {
 public:
  // The routing gets a copy of the channel names as they stand when the operation starts, so a
  // channel added during the operation is not in that copy.
  explicit Operation(ModifierSession& s)
      : cleared_(Cleared(s.messages_)),
        routing_(s.messages_, false, std::make_shared<std::vector<std::string>>(s.built_.channelNames)) {}

 private:
  // Returns a value only so that the reset can run as a member initializer.
  static bool Cleared(MessageLog& log) {
    log = MessageLog();
    return true;
  }
  // Must stay declared above routing_: members are initialized in declaration order, and the log
  // has to be reset before the routing is attached to it.
  bool cleared_;
  MessageRouting routing_;
};

namespace {
// The mesh's own node and the target nodes are both made here with the same `poly` flag, so their
// objects are of the same kind.
Object* NewMeshObject(const PolyMeshData& mesh, bool poly) {
  if (poly) {
    PolyObject* obj = CreateEditablePolyObject();
    BuildPolyMesh(mesh, obj->GetMesh());
    return obj;
  }
  TriObject* obj = CreateNewTriObject();
  obj->GetMesh() = BuildTriMesh(mesh);
  return obj;
}

// A point-cache target's file is opened and its header checked as the tool checks it when it
// reads a scene, so a missing or malformed file is refused here rather than at the first
// evaluation.
void CheckPointCacheTarget(const fs::path& pc2, const std::string& where) {
  try {
    // Constructed only for the checks its constructor makes; the object is dropped at once.
    const PC2SampleFile file(pc2);
  } catch (const AppError& e) {
    throw AppError(where + ": " + e.what());
  }
}

// Rounds to the nearest tick, so fractional frames work: 0.5 gives half of TICKS_PER_FRAME. The
// range test comes before the cast because converting a NaN or an out-of-range double to an
// integer is undefined.
TimeValue FrameToTicks(double frame) {
  const double ticks = std::round(frame * TICKS_PER_FRAME);
  if (!std::isfinite(ticks) || std::fabs(ticks) > 1.0e9) throw AppError("frame " + std::to_string(frame) + " is out of range");
  return static_cast<TimeValue>(ticks);
}
}  // namespace

// The order matters: the caller and the assigner are built from the modifier's interface, its
// parameter block and the scene, so they come last. The entry pushed to built_.modified is the one
// other methods read as modified[0].
ModifierSession::ModifierSession(PolyMeshData mesh, bool poly, const std::string& name)
    : mesh_(std::move(mesh)), poly_(poly), name_(name) {
  if (name_.empty()) throw AppError("the mesh needs a name");
  base_ = NewMeshObject(mesh_, poly_);
  INode* node = built_.scene->CreateNode(FromUtf8(name_), base_);
  built_.modifier = new kelvane();
  built_.scene->ApplyModifier(node, built_.modifier);
  built_.modified.push_back({node, name_, mesh_});
  FPMixinInterface* fpi = built_.modifier->GetInterface(KELVANE_FP_INTERFACE_ID);
  if (!fpi) throw AppError("the modifier publishes no KelvaneOps interface");
  built_.ops = std::make_unique<PublishedCaller>(*fpi, *built_.scene);
  built_.params = std::make_unique<ParamAssigner>(*built_.modifier->pblock2, *built_.scene);
}

// The archive is restored into a complete new session, so the modifier already sits on the given
// mesh when its saved state arrives.
ModifierSession ModifierSession::Load(const fs::path& archive, PolyMeshData mesh, bool poly, const std::string& name) {
  ModifierSession session(std::move(mesh), poly, name);
  Operation op(session);
  RestoreArchivedModifier(ReadModifierArchive(archive), session.built_);
  return session;
}

// Read from the modifier itself rather than from channelNames, which lets StartChannel see whether
// a target was really accepted.
int ModifierSession::ChannelCount() const { return built_.modifier->LDL.Count(); }

// Finds or creates the node. The count is checked first because SetObjectPoints gets a bare
// pointer and is told to expect mesh_.NumVerts() points. A name used again moves the existing node
// instead of making a second one.
INode* ModifierSession::MeshNode(const std::string& name, const std::vector<Point3>& positions) {
  if (static_cast<int>(positions.size()) != mesh_.NumVerts())
    throw AppError("mesh '" + name + "' has " + std::to_string(positions.size()) + " points, the modifier's mesh has " +
                   std::to_string(mesh_.NumVerts()));
  if (INode* node = built_.scene->FindNode(FromUtf8(name))) {
    if (name == name_) throw AppError("'" + name + "' is the modifier's own mesh; evaluate() takes its positions");
    if (!SetObjectPoints(node->GetObjectRef(), positions.data(), mesh_.NumVerts()))
      throw AppError("node '" + name + "' holds no mesh of this topology");
    return node;
  }
  // Only the positions are replaced; the faces come from the session's mesh, which keeps the
  // topology equal.
  PolyMeshData copy = mesh_;
  copy.positions = positions;
  INode* node = built_.scene->CreateNode(FromUtf8(name), NewMeshObject(copy, poly_));
  node->Hide(true);
  return node;
}

// Opens no Operation, so Messages() still reports the previous operation afterwards.
void ModifierSession::SetMesh(const std::string& name, const std::vector<Point3>& positions) {
  if (name.empty()) throw AppError("a mesh needs a name");
  MeshNode(name, positions);
}

std::vector<Point3> ModifierSession::MeshPositions(const std::string& name) const {
  INode* node = built_.scene->FindNode(FromUtf8(name));
  if (!node) throw AppError("no node named '" + name + "'");
  std::vector<Point3> points;
  // The mesh's own node is read through base_, which holds the positions below the modifier rather
  // than its output.
  Object* obj = node == built_.modified[0].node ? base_ : node->GetObjectRef();
  if (!GetObjectPoints(obj, points)) throw AppError("node '" + name + "' holds no mesh");
  return points;
}

std::string ModifierSession::TargetNodeName(int channel) const {
  // For a mesh "head", channel 2 with one target gives "head_target_2_2". A channel past the end
  // has no LDL entry to index, so its target number is 1.
  const int target = channel <= ChannelCount() ? built_.modifier->LDL[channel - 1]->ProgTargs.Count() + 1 : 1;
  return name_ + "_target_" + std::to_string(channel) + "_" + std::to_string(target);
}

// Callers run this before indexing LDL[channel - 1]. With no channels yet, every number is
// refused.
int ModifierSession::CheckedChannel(int channel, const std::string& where) const {
  if (channel < 1 || channel > ChannelCount())
    throw AppError(where + ": no channel " + std::to_string(channel) + " (the modifier has " + std::to_string(ChannelCount()) +
                   ")");
  return channel;
}

// Runs after the published add call. With three channels the new one is number 4, and a count
// still at 3 means the modifier refused it. The lists are sized before the entries of the new
// channel are written.
void ModifierSession::StartChannel(int channel, const std::string& channelName, const std::string& firstNode) {
  if (ChannelCount() != channel) throw AppError("add_channel: the modifier refused the target");
  SizeChannelLists(*built_.modifier->pblock2, channel);
  built_.channelNames.resize(static_cast<size_t>(channel));
  built_.channelNames.back() = channelName;
  StartChannelEntries(*built_.params, {channel - 1, channelName, 1, firstNode}, "add_channel");
  // An unnamed channel keeps whatever name the modifier gave it, while channelNames holds an empty
  // string.
  if (!channelName.empty())
    built_.ops->Call("SetChannelName", {FPValue::Int(channel), FPValue::String(FromUtf8(channelName))}, "add_channel");
}

int ModifierSession::AddChannel(const std::vector<Point3>& target, const std::string& node, const std::string& channelName) {
  Operation op(*this);
  const int channel = ChannelCount() + 1;
  const std::string nodeName = node.empty() ? TargetNodeName(channel) : node;
  // Throws on a wrong point count before the modifier is called, so a refused array adds no
  // channel.
  INode* n = MeshNode(nodeName, target);
  built_.ops->Call("AddMorphTarget", {FPValue::Node(n), FPValue::Int(channel)}, "add_channel");
  StartChannel(channel, channelName, nodeName);
  return channel;
}

int ModifierSession::AddChannel(const fs::path& pc2, const std::string& channelName) {
  Operation op(*this);
  CheckPointCacheTarget(pc2, "add_channel");
  const int channel = ChannelCount() + 1;
  built_.ops->Call("AddPC2Target", {FPValue::String(FromUtf8(pc2.string())), FPValue::Int(channel)}, "add_channel");
  // A point-cache target has no node, hence the empty first node name.
  StartChannel(channel, channelName, "");
  return channel;
}

void ModifierSession::AddTarget(int channel, const std::vector<Point3>& target, const std::string& node) {
  Operation op(*this);
  CheckedChannel(channel, "add_target");
  // Taken before the call so that growth can be verified: with two targets the count must become
  // 3, and 3 is then stored as NumSubtargets.
  const int before = built_.modifier->LDL[channel - 1]->ProgTargs.Count();
  INode* n = MeshNode(node.empty() ? TargetNodeName(channel) : node, target);
  built_.ops->Call("AddMorphTarget", {FPValue::Node(n), FPValue::Int(channel)}, "add_target");
  if (built_.modifier->LDL[channel - 1]->ProgTargs.Count() != before + 1)
    throw AppError("add_target: the modifier refused the target");
  built_.params->SetEntry("NumSubtargets", channel - 1, before + 1, "add_target");
}

void ModifierSession::AddTarget(int channel, const fs::path& pc2) {
  Operation op(*this);
  CheckedChannel(channel, "add_target");
  // The file is checked before the modifier is called, so a bad file leaves the channel as it was.
  CheckPointCacheTarget(pc2, "add_target");
  const int before = built_.modifier->LDL[channel - 1]->ProgTargs.Count();
  built_.ops->Call("AddPC2Target", {FPValue::String(FromUtf8(pc2.string())), FPValue::Int(channel)}, "add_target");
  if (built_.modifier->LDL[channel - 1]->ProgTargs.Count() != before + 1)
    throw AppError("add_target: the modifier refused the target");
  built_.params->SetEntry("NumSubtargets", channel - 1, before + 1, "add_target");
}

void ModifierSession::Set(const std::string& name, const json& value) {
  Operation op(*this);
  built_.params->Set(name, value, "set");
}

void ModifierSession::SetEntry(const std::string& name, int channel, const json& value) {
  Operation op(*this);
  CheckedChannel(channel, "set_entry");
  built_.params->SetEntry(name, channel - 1, value, "set_entry");
}

ModifierSession::CallResult ModifierSession::Call(const std::string& name, const json& args, double frame) {
  Operation op(*this);
  const FPFunctionDef& fn = built_.ops->Function(name, "call");
  // Kept in a named local because the callee writes its by-reference arrays into it, and they are
  // read back after the call.
  FPParams params = built_.ops->ConvertArgs(fn, args, "call");
  const TimeValue t = FrameToTicks(frame);
  // Sets the host's current time to the same tick that is passed to the function.
  GetCOREInterface()->SetTime(t);
  CallResult result;
  result.value = built_.ops->Call(name, params, "call", t);
  for (const FPValue& p : params.params.vec())
    if (p.type == TYPE_INT_TAB_BR && p.intTab) result.arrays.push_back(p.intTab->vec());
  for (const std::wstring& line : the_listener->edit_stream->Entries()) {
    // Line ends are stripped because BuildTarget compares whole lines: "Build Target\r\n" has to
    // become "Build Target".
    std::string text = ToUtf8(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    result.listener.push_back(text);
  }
  return result;
}

std::vector<Point3> ModifierSession::Evaluate(double frame, const std::vector<Point3>& below) {
  Operation op(*this);
  // Converted before the positions are written, so an out-of-range frame leaves the base object
  // unchanged.
  const TimeValue t = FrameToTicks(frame);
  // Empty `below` skips the write, and the base object keeps the positions from the previous
  // evaluation.
  if (!below.empty() && !SetObjectPoints(base_, below.data(), static_cast<int>(below.size())))
    throw AppError("evaluate: expected " + std::to_string(mesh_.NumVerts()) + " positions below the modifier, got " +
                   std::to_string(below.size()));
  GetCOREInterface()->SetTime(t);
  const ObjectState& os = built_.modified[0].node->EvalWorldState(t);
  std::vector<Point3> points;
  if (!GetObjectPoints(os.obj, points) || static_cast<int>(points.size()) != mesh_.NumVerts())
    throw AppError("evaluate: the stack of '" + name_ + "' did not produce a mesh with " + std::to_string(mesh_.NumVerts()) +
                   " vertices");
  for (size_t v = 0; v < points.size(); ++v)
    if (!IsFinite(points[v])) throw AppError("evaluate: the result is not finite at vertex " + std::to_string(v));
  return points;
}

// The third node is both input and output: the call receives it as the rest mesh, and the result
// is read back from it.
std::vector<Point3> ModifierSession::BuildTarget(const std::vector<Point3>& deformed, const std::vector<Point3>& sculpt,
                                                 const std::vector<Point3>& rest, double frame) {
  // Hidden working nodes, reused by every build.
  const std::string names[3] = {name_ + "_build_deformed", name_ + "_build_sculpt", name_ + "_build_rest"};
  SetMesh(names[0], deformed);
  SetMesh(names[1], sculpt);
  // Rewritten on every build, even when `rest` is empty, because the node still holds the result
  // of the previous build.
  SetMesh(names[2], rest.empty() ? mesh_.positions : rest);
  const CallResult r = Call("BuildTarget", json::array({names[0], names[1], names[2]}), frame);
  // Any other listener line is taken as the reason for a refusal.
  for (const std::string& line : r.listener)
    if (line != "Build Target") throw AppError("build_target: " + line);
  return MeshPositions(names[2]);
}

void ModifierSession::Save(const fs::path& path) const {
  // The archive is encoded in full before the write starts, so a failure while encoding does not
  // touch the file.
  WriteFileAtomically(path, EncodeModifierArchive(built_, built_.params->Record()));
}
