// Turns bytes into a sequence of "KelvaneOps" calls on a modifier in a small scene, mixed
// with evaluations and node deletions. Every call goes through the checked call by name,
// so the dispatcher by id is what runs. After each step the channel list, the reference
// numbering and the node registrations must still agree.
//
// Input: a stream of steps. Each step starts with one byte: values 0..59 call that
// function with arguments drawn from the following bytes; 60 evaluates the scene; 61
// deletes a target node; 62 and 63 call an id no function has. A step byte of 192 or more
// also toggles DebugOn first; larger values wrap modulo 64. Missing bytes read as 0.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/function_publishing.h"
#include "host/listener.h"
#include "host/node.h"
#include "host/scene.h"
#include "host/script_engine.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "script/ikelvane_fp.h"

namespace {

constexpr size_t kMaxInputBytes = size_t{1} << 20;
constexpr int kMaxSteps = 256;
constexpr int kMaxArray = 16;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "script call state broken: %s\n", what);
    std::abort();
  }
}

// A small, valid point cache of 9 points (the base grid's count) and 3 samples, written
// once per process.
std::wstring g_cacheFile;

void RemoveCacheFile() {
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(g_cacheFile), ignored);
}

void WriteCacheFile() {
  // The process id keeps fuzzers running side by side from overwriting or deleting each other's
  // file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kelvane_script_calls_" + std::to_string(::getpid()) + ".pc2");
  // The 32 header bytes start as zero, so byte 11 ends the signature. Version and point count go
  // to offset 12, start frame and sample rate to 20, and the sample count to 28.
  std::vector<uint8_t> bytes(32, 0);
  std::memcpy(bytes.data(), "POINTCACHE2", 11);
  const int32_t header[] = {1, 9};
  const float frames[] = {0.0f, 1.0f};
  const int32_t samples = 3;
  std::memcpy(bytes.data() + 12, header, 8);
  std::memcpy(bytes.data() + 20, frames, 8);
  std::memcpy(bytes.data() + 28, &samples, 4);
  // 9 points x 3 coordinates x 3 samples give 81 floats, from 0 up to 20.0. With the header the
  // file is 32 + 324 = 356 bytes.
  for (int k = 0; k < 9 * 3 * 3; ++k) {
    const float v = static_cast<float>(k) * 0.25f;
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + 4);
  }
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // The path is set and the removal registered only once the file could be opened; otherwise the
    // path stays empty.
    g_cacheFile = path.wstring();
    std::atexit(RemoveCacheFile);
  }
}

// Vertices are numbered row by row, and every cell gives two triangles: 3 x 3 makes 9 vertices and
// 8 faces, 2 x 2 makes 4 and 2.
Mesh GridMesh(int nx, int ny) {
  Mesh m;
  m.setNumVerts(nx * ny);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) m.setVert(j * nx + i, Point3(static_cast<float>(i), static_cast<float>(j), 0.0f));
  m.setNumFaces(2 * (nx - 1) * (ny - 1));
  int f = 0;
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      // The corners run counter-clockwise seen from +z, and both triangles share the diagonal a-c.
      // In a 3 x 3 grid, cell (1, 1) has a = 4, b = 5, c = 8 and d = 7.
      const int a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      m.faces[f++].setVerts(a, b, c);
      m.faces[f++].setVerts(a, c, d);
    }
  return m;
}

TriObject* GridObject(int nx, int ny) {
  auto* obj = new TriObject();
  obj->mesh = GridMesh(nx, ny);
  return obj;
}

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Lowest byte first, whatever the host's byte order: 01 02 00 00 gives 513.
  uint32_t Word() {
    uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w |= static_cast<uint32_t>(Byte()) << (8 * k);
    return w;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// One scene for one input. live_ holds the nodes that may still be picked or deleted; base_ is
// kept out of it, so a delete step cannot remove the node carrying the modifier.
class Session {
 public:
  Session() {
    base_ = scene_.CreateNode(L"base", GridObject(3, 3));
    mod_ = new kelvane();
    scene_.ApplyModifier(base_, mod_);
    for (const wchar_t* name : {L"t1", L"t2", L"t3"}) live_.push_back(scene_.CreateNode(name, GridObject(3, 3)));
    // This mesh has 4 vertices against the base's 9, so calls can also meet a target whose vertex
    // count does not match.
    live_.push_back(scene_.CreateNode(L"small", GridObject(2, 2)));
    fp_ = mod_->GetInterface(KELVANE_FP_INTERFACE_ID);
    Require(fp_ != nullptr, "no published interface");
  }

  void Step(Bytes& in) {
    const uint8_t code = in.Byte();
    if (code >= 192) ToggleDebug();
    const uint8_t op = code % 64;
    // This test comes before those for 60 and 61, so a function count above 60 would take over the
    // evaluate and delete steps. Any id left over must be refused by Invoke.
    if (op < kKelvaneFunctionCount) return CallFunction(static_cast<FunctionID>(op), in);
    if (op == 60) return Evaluate();
    if (op == 61) return DeleteNode(in);
    FPValue result;
    FPParams none;
    Require(fp_->Invoke(static_cast<FunctionID>(op), 0, result, &none) == FPS_NO_SUCH_FUNCTION, "unknown id");
  }

  void CheckInvariants() {
    Require(mod_->targetRefCounts.Count() == mod_->LDL.Count(), "one count per channel");
    // Target references are numbered from 1, channel after channel. With 2 targets in the first
    // channel and 1 in the second, the indexes are 1, 2 and 3, NumRefs is 4 and GetReference(4) is
    // null.
    int total = 0, index = 1;
    for (int c = 0; c < mod_->LDL.Count(); ++c) {
      kVaneLocalData* channel = mod_->LDL[c];
      Require(channel != nullptr, "empty channel entry");
      Require(mod_->targetRefCounts[c] == channel->ProgTargs.Count(), "count of a channel");
      total += channel->ProgTargs.Count();
      for (int k = 0; k < channel->ProgTargs.Count(); ++k, ++index) {
        vLocalMeshData* target = channel->ProgTargs[k];
        Require(target != nullptr, "empty target entry");
        Require(mod_->TargetReferenceIndex(c, k) == index, "reference index");
        Require(mod_->GetReference(index) == target->targetNode, "reference of a target");
        if (target->targetNode) {
          const auto& deps = target->targetNode->Dependents();
          Require(std::find(deps.begin(), deps.end(), mod_) != deps.end(), "node without the modifier as dependent");
          // A target may hold no node at all. One it does hold is either base_, which needs its
          // own test because it is not in live_, or a node not yet deleted.
          Require(target->targetNode == base_ || std::find(live_.begin(), live_.end(), target->targetNode) != live_.end(),
                  "deleted node held");
        }
        Require(target->targetIndexEquivalences.Count() == target->targetIndexEquivalenceCount, "equivalence count");
      }
    }
    Require(mod_->numTargetRefs == total, "total of the counts");
    Require(mod_->NumRefs() == total + 1, "reference count");
    Require(mod_->GetReference(total + 1) == nullptr, "reference past the last target");
    // A node no target holds has no business listing the modifier.
    for (INode* node : live_) {
      const auto& deps = node->Dependents();
      if (std::find(deps.begin(), deps.end(), mod_) == deps.end()) continue;
      bool held = false;
      // This is the reverse of the check above: a node that lists the modifier must be found
      // behind at least one target reference.
      for (int i = 1; i <= total && !held; ++i) held = mod_->GetReference(i) == node;
      Require(held, "stale dependent registration");
    }
  }

 private:
  int PickInt(Bytes& in) {
    const uint8_t kind = in.Byte();
    switch (kind % 8) {
      case 0: return 0;
      case 1: return -1;
      case 2: return INT_MIN;
      case 3: return INT_MAX;
      // The low three bits pick the case and the top bit shifts the result: 4 gives the channel
      // count, 132 gives one more.
      case 4: return mod_->LDL.Count() + (kind >> 7);
      case 5: return static_cast<int>(in.Word());
      // Kinds ending in 6 or 7 give 1 to 5, such as 14: 1 + (14 >> 3) % 5 = 2.
      default: return 1 + (kind >> 3) % 5;
    }
  }
  // The modifier's own node is offered too: a node that is its own target must not hang or
  // crash the evaluation.
  INode* PickNode(Bytes& in) {
    const uint8_t k = in.Byte();
    // Once live_ is empty the answer is null for every byte, even one that would pick base_. The
    // early return also keeps the modulo below from dividing by zero.
    if (k % 8 == 0 || live_.empty()) return nullptr;
    if (k % 8 == 1) return base_;
    return live_[static_cast<size_t>(k) % live_.size()];
  }
  std::wstring PickString(Bytes& in) {
    switch (in.Byte() % 4) {
      case 0: return g_cacheFile;
      case 1: return L"";
      case 2: return L"/nonexistent/kelvane.pc2";
      default: return L"name \"quoted\" %d %s";
    }
  }
  FPValue PickValue(ParamType2 type, Bytes& in, Tab<int>& array) {
    switch (type) {
      case TYPE_INT: return FPValue::Int(PickInt(in));
      case TYPE_FLOAT: {
        // The raw bits become the float, so NaN, infinities and denormals reach the functions too.
        const uint32_t w = in.Word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return FPValue::Float(f);
      }
      case TYPE_STRING: return FPValue::String(PickString(in));
      case TYPE_INODE: return FPValue::Node(PickNode(in));
      case TYPE_INT_TAB_BR: {
        array.SetCount(in.Byte() % (kMaxArray + 1));
        for (int k = 0; k < array.Count(); ++k) array[k] = PickInt(in);
        // The value points at the caller's table, which must outlive the call. There is one table
        // per call, so two such parameters would share it.
        return FPValue::IntTabByRef(&array);
      }
      default: return FPValue();
    }
  }

  void CallFunction(FunctionID id, Bytes& in) {
    const FPFunctionDef* fn = KelvaneOpsDescriptor().GetFunction(id);
    Require(fn != nullptr, "descriptor entry");
    Tab<int> array;
    FPParams params;
    // Arguments are drawn in declared order. Adding or reordering parameters in the descriptor
    // changes what the later bytes of stored inputs mean.
    for (const FPParamDef& def : fn->params) params.Add(PickValue(def.type, in, array));
    FPValue result;
    std::wstring error;
    // FPS_OK is required even for out-of-range numbers and null nodes, so each function has to
    // cope with such values itself.
    Require(CallFunctionByName(*fp_, fn->internal_name, 0, result, params, &error) == FPS_OK, "well-formed call");
    Require(result.type == fn->result_type, "result type");
  }

  void ToggleDebug() {
    debugOn_ = 1 - debugOn_;
    mod_->pblock2->SetValue(param::DebugOn, 0, debugOn_);
  }

  void Evaluate() {
    const ObjectState& os = base_->EvalWorldState(0);
    if (auto* tri = dynamic_cast<TriObject*>(os.obj))
      for (const Point3& p : tri->GetMesh().verts)
        Require(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "non-finite vertex");
  }

  void DeleteNode(Bytes& in) {
    if (live_.empty()) return;
    const size_t k = in.Byte() % live_.size();
    INode* node = live_[k];
    // The node leaves live_ before the scene deletes it, so no later step can pick it and the next
    // check rejects a target that still holds it.
    live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(k));
    scene_.DeleteNode(node);
  }

  Scene scene_;
  INode* base_ = nullptr;
  kelvane* mod_ = nullptr;
  FPMixinInterface* fp_ = nullptr;
  std::vector<INode*> live_;
  int debugOn_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteCacheFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInputBytes) return 0;
  // The listener and the script engine outlive a session, so they are cleared to make each input
  // run from the same state.
  the_listener->edit_stream->Clear();
  TheScriptEngine().Clear();
  Session session;
  Bytes in(data, size);
  // A step that has begun still finishes on zeros when the bytes run out. Checking after each one
  // ties a failure to the step that caused it.
  for (int step = 0; step < kMaxSteps && !in.Done(); ++step) {
    session.Step(in);
    session.CheckInvariants();
  }
  return 0;
}
