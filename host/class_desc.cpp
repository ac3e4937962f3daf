/*
 * Keeps the descriptions registered for a class and opens rollouts from them. BeginEditParams
 * matches each description against the edited object's blocks and stores a map per match.
 * GetParamMap searches those maps, and SetUserDlgProc and InvalidateUI go through it, so they
 * reach a rollout only between BeginEditParams and EndEditParams.
 */
#include "host/class_desc.h"

#include <algorithm>

void ClassDesc::AddInterface(const FPInterfaceDesc* fpi) {
  // Duplicates are judged by address, so two descriptors with the same ID can both be listed;
  // GetInterface then returns the one added first.
  if (fpi && std::find(interfaces_.begin(), interfaces_.end(), fpi) == interfaces_.end()) interfaces_.push_back(fpi);
}

const FPInterfaceDesc* ClassDesc::GetInterfaceAt(int i) const {
  return i >= 0 && i < NumInterfaces() ? interfaces_[static_cast<size_t>(i)] : nullptr;
}

const FPInterfaceDesc* ClassDesc::GetInterface(Interface_ID id) const {
  for (const FPInterfaceDesc* d : interfaces_)
    if (d->ID == id) return d;
  return nullptr;
}

ClassDesc2::~ClassDesc2() = default;

void ClassDesc2::AddParamBlockDesc(const ParamBlockDesc2* pbd) {
  if (pbd && std::find(descs_.begin(), descs_.end(), pbd) == descs_.end()) descs_.push_back(pbd);
}

const ParamBlockDesc2* ClassDesc2::GetParamBlockDesc(int i) const {
  return i >= 0 && i < NumParamBlockDescs() ? descs_[static_cast<size_t>(i)] : nullptr;
}

const ParamBlockDesc2* ClassDesc2::GetParamBlockDescByID(BlockID id) const {
  for (const ParamBlockDesc2* d : descs_)
    if (d->id == id) return d;
  return nullptr;
}

void ClassDesc2::BeginEditParams(IObjParam*, ReferenceMaker* obj, unsigned long, Animatable*) {
  // Runs before the null test, so a null obj still closes the open rollouts.
  maps_.clear();
  if (!obj) return;
  for (const ParamBlockDesc2* d : descs_) {
    if (!(d->flags & P_AUTO_UI)) continue;
    IParamBlock2* block = obj->GetParamBlockByID(d->id);
    // The block must use this very description; one that merely shares its id gets no rollout.
    if (!block || block->GetDesc() != d) continue;
    auto map = std::make_unique<IParamMap2>(block, HInstance());
    // A map that got no window is dropped, so GetParamMap finds nothing for its description.
    if (map->GetHWnd()) maps_.push_back(std::move(map));
  }
}

void ClassDesc2::EndEditParams(IObjParam*, ReferenceMaker*, unsigned long, Animatable*) { maps_.clear(); }

IParamMap2* ClassDesc2::GetParamMap(const ParamBlockDesc2* pbd, MapID id) const {
  if (id != 0) return nullptr;
  for (const auto& m : maps_)
    if (m->GetDesc() == pbd) return m.get();
  return nullptr;
}

void ClassDesc2::SetUserDlgProc(const ParamBlockDesc2* pbd, MapID id, ParamMap2UserDlgProc* proc) {
  if (IParamMap2* map = GetParamMap(pbd, id)) map->SetUserDlgProc(proc);
  else if (proc) proc->DeleteThis();
}

void ClassDesc2::InvalidateUI(const ParamBlockDesc2* pbd, ParamID id, int tabIndex) {
  if (IParamMap2* map = GetParamMap(pbd)) map->Invalidate(id, tabIndex);
}
