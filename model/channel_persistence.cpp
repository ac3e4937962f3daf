#include "model/channel_persistence.h"

#include "host/chunk_framing.h"
#include "model/chunk_values.h"
#include "model/scene_chunk_ids.h"
#include "model/target_persistence.h"

using namespace scene_chunk;

void SaveChannel(ISave* isave, kVaneLocalData& channel) {
  channel.progTargetCount = channel.ProgTargs.Count();
  WriteValueChunk(isave, kProgTargetCount, channel.progTargetCount);
  WriteStringChunk(isave, kChannelName, channel.channelName);
  WriteValueChunk(isave, kHermiteTension, channel.hermiteTension);
  WriteValueChunk(isave, kHermiteBias, channel.hermiteBias);
  WriteValueChunk(isave, kMaskThroughProg, channel.maskThroughProg);
  for (int t = 0; t < channel.ProgTargs.Count(); ++t) {
    isave->BeginChunk(Offset(kTargetBase, t));
    SaveTarget(isave, *channel.ProgTargs[t], t);
    isave->EndChunk();
  }
}

namespace {
// Every saved target is at least a chunk header inside the channel chunk, so a count the
// chunk cannot hold is corrupt and creates no records.
bool ChannelCanHold(int32_t targets, ULONG channelBytes) {
  return static_cast<uint64_t>(targets) <= channelBytes / kChunkHeaderBytes;
}

void ReadProgTargetCount(ILoad* iload, kVaneLocalData& channel, ULONG channelBytes) {
  int32_t n = 0;
  if (!ReadValue(iload, n)) return;
  channel.ProgTargs.Clear();
  channel.progTargetCount = 0;
  if (n <= 0 || !ChannelCanHold(n, channelBytes)) return;
  channel.progTargetCount = n;
  channel.ProgTargs.GrowTo(n, [] { return std::make_unique<vLocalMeshData>(); });
}

void LoadTargetChunk(ILoad* iload, kVaneLocalData& channel) {
  const int t = iload->CurChunkID() - kTargetBase;
  if (t < 0 || t >= channel.progTargetCount || t >= channel.ProgTargs.Count()) return;
  vLocalMeshData& target = *channel.ProgTargs[t];
  LoadTarget(iload, target, t);  // a broken target keeps what it read; the channel goes on
  RepairLoadedCounts(target);
}
}  // namespace

namespace {
IOResult LoadChannelChunks(ILoad* iload, kVaneLocalData& channel) {
  const ULONG channelBytes = iload->CurChunkLength();
  channel.progTargetCount = 0;
  IOResult r;
  while ((r = iload->OpenChunk()) == IO_OK) {
    IOResult chunk = IO_OK;
    switch (iload->CurChunkID()) {
      case kProgTargetCount: ReadProgTargetCount(iload, channel, channelBytes); break;
      case kChannelName: chunk = ReadStringChunk(iload, channel.channelName); break;
      case kHermiteTension: ReadValue(iload, channel.hermiteTension); break;
      case kHermiteBias: ReadValue(iload, channel.hermiteBias); break;
      case kMaskThroughProg: ReadValue(iload, channel.maskThroughProg); break;
      default: LoadTargetChunk(iload, channel); break;
    }
    iload->CloseChunk();
    if (chunk != IO_OK) return chunk;
  }
  return r == IO_END ? IO_OK : IO_ERROR;
}
}  // namespace

IOResult LoadChannel(ILoad* iload, kVaneLocalData& channel) {
  const IOResult r = LoadChannelChunks(iload, channel);
  // A channel chunk met twice, or one whose count does not read, leaves the targets of an
  // earlier count: the list is what the channel holds.
  channel.progTargetCount = channel.ProgTargs.Count();
  return r;
}
