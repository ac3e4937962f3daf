/*
 * Collects restore objects under a nesting counter: an inner Accept or Cancel only lowers it, and
 * the outermost call decides the fate of everything collected at all levels.
 */
#include "host/hold.h"

Hold theHold;

void Hold::Begin() { ++depth_; }

void Hold::Put(RestoreObj* rob) {
  std::unique_ptr<RestoreObj> owned(rob);
  if (Holding() && owned) open_.objects.push_back(std::move(owned));
}

void Hold::Accept(const wchar_t* label) {
  if (!Holding() || --depth_ > 0) return;
  open_.label = label ? label : L"";
  records_.push_back(std::move(open_));
  open_ = Record();
}

void Hold::Cancel() {
  if (!Holding() || --depth_ > 0) return;
  open_ = Record();
}

std::wstring Hold::RecordLabel(int i) const {
  return i >= 0 && i < NumRecords() ? records_[static_cast<size_t>(i)].label : std::wstring();
}

bool Hold::Undo() {
  if (Holding() || records_.empty()) return false;
  // Taken off the list before restoring, so the objects run with their record already gone.
  Record record = std::move(records_.back());
  records_.pop_back();
  for (auto it = record.objects.rbegin(); it != record.objects.rend(); ++it) (*it)->Restore(1);
  return true;
}

void Hold::Clear() {
  depth_ = 0;
  open_ = Record();
  records_.clear();
}
