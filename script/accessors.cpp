// The plain accessors of channels and targets. Setters store the value as given: no
// validation, no notification; the next evaluation picks the change up.
#include "host/node.h"
#include "script/kelvane_fp.h"

// Meant for a pair that TargetAt has already refused: it only finds out which half is at fault and
// does not test the target number itself. With two channels, the pair (5, 1) gives the channel
// text, and (1, 9) on a channel of three targets gives the target text.
std::wstring InvalidIndexText(const kelvane& mod, int whichChannel) {
  return mod.ChannelAt(whichChannel) ? kInvalidTargetIndex : kInvalidChannelIndex;
}

int KelvaneFP::GetChannelCount() { return mod_.LDL.Count(); }

// An existing channel without targets answers 0, so -1 is kept for a channel number that names
// nothing.
int KelvaneFP::GetProgTargetCount(int whichChannel) {
  const kVaneLocalData* channel = mod_.ChannelAt(whichChannel);
  return channel ? channel->ProgTargs.Count() : -1;
}

std::wstring KelvaneFP::GetTargetName(int whichChannel, int whichtarget) {
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->targetName.str() : InvalidIndexText(mod_, whichChannel);
}

// Only the record's own name changes; targetNode and the node's name stay as they are, so the two
// may differ from here on. ReplaceMorphTarget overwrites a name set here with the new node's name.
void KelvaneFP::SetTargetName(int whichChannel, int whichtarget, const std::wstring& name) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->targetName = name;
}

std::wstring KelvaneFP::GetChannelName(int whichChannel) {
  Trace()(L"LDL.Count(): %d\n", mod_.LDL.Count());
  const kVaneLocalData* channel = mod_.ChannelAt(whichChannel);
  return channel ? channel->channelName.str() : kInvalidChannelIndex;
}

void KelvaneFP::SetChannelName(int whichChannel, const std::wstring& name) {
  Tracer::Always(L"LDL.Count(): %d\n", mod_.LDL.Count());
  if (kVaneLocalData* channel = mod_.ChannelAt(whichChannel)) channel->channelName = name;
}

float KelvaneFP::GetProgTargetOffset(int whichChannel, int whichtarget) {
  Trace()(L"GetProgTargetOffset: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  // The setter stores -1 like any other float, so this answer alone does not prove that the target
  // is missing; compare the numbers with GetChannelCount and GetProgTargetCount where that
  // matters.
  return target ? target->progTargetOffset : -1.0f;
}

void KelvaneFP::SetProgTargetOffset(int whichChannel, int whichtarget, float Offset) {
  // The %f conversion takes a double, which the cast supplies explicitly.
  Trace()(L"SetProgTargetOffset: %d %d %f\n", whichChannel, whichtarget, static_cast<double>(Offset));
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->progTargetOffset = Offset;
}

float KelvaneFP::GetProgTargetMultiplier(int whichChannel, int whichtarget) {
  Trace()(L"GetProgTargetMultiplier: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->progTargetMultiplier : -1.0f;
}

void KelvaneFP::SetProgTargetMultiplier(int whichChannel, int whichtarget, float Multiplier) {
  Trace()(L"SetProgTargetMultiplier: %d %d %f\n", whichChannel, whichtarget, static_cast<double>(Multiplier));
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->progTargetMultiplier = Multiplier;
}

int KelvaneFP::GetCacheMe(int whichChannel, int whichtarget) {
  Trace()(L"GetCacheMe: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->cacheMe : -1;
}

void KelvaneFP::SetCacheMe(int whichChannel, int whichtarget, int value) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->cacheMe = value;
}

std::wstring KelvaneFP::GetTargetNodeName(int whichChannel, int whichtarget) {
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  if (!target) return InvalidIndexText(mod_, whichChannel);
  // Three outcomes share this string type: the node's name, "Null" for a record that holds no
  // node, and an index text for numbers that name no record. A record without a node is a legal
  // state, since AppendTarget makes it that way and AddMorphTarget attaches the node afterwards.
  return target->targetNode ? std::wstring(target->targetNode->GetName()) : std::wstring(L"Null");
}

INode* KelvaneFP::GetTargetNode(int whichChannel, int whichtarget) {
  Trace()(L"GetTargetNodeName: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  // nullptr covers both a missing target and a target without a node; GetTargetNodeName tells the
  // two apart.
  return target ? target->targetNode : nullptr;
}

int KelvaneFP::GetLocalMorphMode(int whichChannel, int whichtarget) {
  Trace()(L"GetLocalMorphMode: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  // The out-of-range value is -2 here and in GetIsEnabled, while GetCacheMe and GetMaskThroughProg
  // use -1, so a caller cannot test all of them against one number.
  return target ? target->localMorphMode : -2;
}

void KelvaneFP::SetLocalMorphMode(int whichChannel, int whichtarget, int Value) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->localMorphMode = Value;
}

int KelvaneFP::GetIsEnabled(int whichChannel, int whichtarget) {
  Trace()(L"GetIsEnabled: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->isEnabled : -2;
}

void KelvaneFP::SetIsEnabled(int whichChannel, int whichtarget, int Value) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->isEnabled = Value;
}

float KelvaneFP::GetHermiteTension(int whichChannel) {
  Trace()(L"GetHermiteTension: %d\n", whichChannel);
  const kVaneLocalData* channel = mod_.ChannelAt(whichChannel);
  return channel ? channel->hermiteTension : -1.0f;
}

// The parameter called Offset carries the new tension.
void KelvaneFP::SetHermiteTension(int whichChannel, float Offset) {
  Trace()(L"SetHermiteTension: %d %f\n", whichChannel, static_cast<double>(Offset));
  if (kVaneLocalData* channel = mod_.ChannelAt(whichChannel)) channel->hermiteTension = Offset;
}

float KelvaneFP::GetHermiteBias(int whichChannel) {
  Trace()(L"GetHermiteBias: %d\n", whichChannel);
  const kVaneLocalData* channel = mod_.ChannelAt(whichChannel);
  return channel ? channel->hermiteBias : -1.0f;
}

void KelvaneFP::SetHermiteBias(int whichChannel, float Offset) {
  Trace()(L"SetHermiteBias: %d %f\n", whichChannel, static_cast<double>(Offset));
  if (kVaneLocalData* channel = mod_.ChannelAt(whichChannel)) channel->hermiteBias = Offset;
}

int KelvaneFP::GetMaskThroughProg(int whichChannel) {
  Trace()(L"GetMaskThroughProg: %d\n", whichChannel);
  const kVaneLocalData* channel = mod_.ChannelAt(whichChannel);
  // The switch is stored as a float and read back as an int through MaskThroughProgSwitch, so go
  // through that method and not the field.
  return channel ? channel->MaskThroughProgSwitch() : -1;
}

void KelvaneFP::SetMaskThroughProg(int whichChannel, int value) {
  // Whole numbers up to 16777216 survive the cast to float exactly; 16777217 would be stored as
  // 16777216.
  if (kVaneLocalData* channel = mod_.ChannelAt(whichChannel)) channel->maskThroughProg = static_cast<float>(value);
}
