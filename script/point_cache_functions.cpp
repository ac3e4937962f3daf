// The point-cache settings of a target, adding point-cache targets, and the development aid
// that makes two targets share one preloaded buffer.
#include "model/feedback.h"
#include "pointcache/point_cache_reader.h"
#include "script/channel_creation.h"
#include "script/kelvane_fp.h"

namespace {

// Lets target stop using its preloaded buffer. An unshared buffer is released; a shared one
// is only left: every other target on the same buffer counts one share less, and the
// buffer itself lives on with them.
void LeavePC2Buffer(kelvane& mod, vLocalMeshData& target) {
  if (target.pc2ShareCount < 1) {
    ReleasePC2Samples(target);
    return;
  }
  for (const auto& channel : mod.LDL)
    for (const auto& other : channel->ProgTargs)
      if (other.get() != &target && other->pc2Samples && other->pc2Samples == target.pc2Samples) --other->pc2ShareCount;
  target.pc2Samples.reset();
  target.pc2ShareCount = 0;
}

}  // namespace

void KelvaneFP::AddPC2Target(const std::wstring& name, int whichChannel) {
  const Tracer trace = Trace();
  trace(L"AddPC2Target\n");
  trace(L"GetChannelCount(): %d\n", mod_.LDL.Count());
  kVaneLocalData* channel = ChannelForAdding(mod_, whichChannel, nullptr);
  if (!channel) return;
  vLocalMeshData* target = AppendTarget(mod_, *channel);
  ReleasePC2Samples(*target);
  ClosePC2(*target);
  target->pc2FileName = name;
  target->usePC2 = 1;
  target->doPreloadPC2 = 1;
  channel->maskThroughProg = 1.0f;
  // A file that cannot be read is reported by the evaluation, not here.
  ReadPC2Header(*target);
}

std::wstring KelvaneFP::GetPC2filename(int whichChannel, int whichtarget) {
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->pc2FileName.str() : InvalidIndexText(mod_, whichChannel);
}

void KelvaneFP::setPC2filename(int whichChannel, int whichtarget, const std::wstring& name) {
  vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  if (!target) return;
  LeavePC2Buffer(mod_, *target);
  ClosePC2(*target);
  target->pc2FileName = name;
  ReadPC2Header(*target);
}

int KelvaneFP::GetUsePC2(int whichChannel, int whichtarget) {
  Trace()(L"GetUsePC2: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->usePC2 : -1;
}

void KelvaneFP::SetUsePC2(int whichChannel, int whichtarget, int value) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->usePC2 = value;
}

int KelvaneFP::GetDoPreloadPC2(int whichChannel, int whichtarget) {
  Trace()(L"GetDoPreloadPC2: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->doPreloadPC2 : -1;
}

void KelvaneFP::SetDoPreloadPC2(int whichChannel, int whichtarget, int value) {
  vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  if (!target) return;
  if (target->pc2ShareCount == 1) {
    RunStatement(L"Messagebox \"Shared caches cannot be unloaded\" title:\"Do Preload On\"", false);
    return;
  }
  target->doPreloadPC2 = value;
  if (value == 0 && target->pc2ShareCount == 0) ReleasePC2Samples(*target);
}

Point3 KelvaneFP::GetPC2Point(int whichChannel, int whichtarget, int sample, int index) {
  // sample and index are 1-based like every other number of the interface: sample 1 is the
  // first sample of the preloaded block, index 1 its first point. Anything the preloaded
  // buffer does not hold answers (-1, 0, 0).
  Trace()(L"GetPC2Point\n");
  const Point3 none(-1.0f, 0.0f, 0.0f);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  if (!target || !target->pc2Samples) return none;
  const long long points = target->pc2NumPoints;
  if (sample < 1 || index < 1 || sample > target->pc2NumSamples || index > points) return none;
  const long long at = (static_cast<long long>(sample) - 1) * points + (index - 1);
  const std::vector<Point3>& buffer = *target->pc2Samples;
  return at < static_cast<long long>(buffer.size()) ? buffer[static_cast<size_t>(at)] : none;
}

void KelvaneFP::TestFunction(int whichChannel, int) {
  if (whichChannel < 1 || whichChannel > mod_.LDL.Count()) return;
  vLocalMeshData* a = mod_.TargetAt(1, 1);
  vLocalMeshData* b = mod_.TargetAt(2, 1);
  if (!a || !b) return;
  if (a->pc2Samples == b->pc2Samples) {
    Tracer::Always(L"caches are already the same\n");
    return;
  }
  LeavePC2Buffer(mod_, *a);
  a->pc2Samples = b->pc2Samples;
  ++a->pc2ShareCount;
  ++b->pc2ShareCount;
}
