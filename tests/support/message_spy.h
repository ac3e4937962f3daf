#pragma once
// Records every message a reference target sends its dependents, with its interval and part.
#include <vector>

#include "host/reference.h"

namespace fixtures {

class MessageSpy : public ReferenceMaker {
 public:
  explicit MessageSpy(ReferenceTarget* target) { ReplaceReference(0, target); }
  ~MessageSpy() override { DeleteAllRefs(); }
  int NumRefs() override { return 1; }
  ReferenceTarget* GetReference(int i) override { return i == 0 ? target_ : nullptr; }
  void SetReference(int i, ReferenceTarget* t) override {
    if (i == 0) target_ = t;
  }
  RefResult NotifyRefChanged(const Interval& iv, ReferenceTarget*, PartID& part, RefMessage m, bool) override {
    messages.push_back(m);
    intervals.push_back(iv);
    parts.push_back(part);
    return REF_SUCCEED;
  }
  // The change messages over all time for exactly this part.
  int Changes(PartID part) const {
    int n = 0;
    for (size_t i = 0; i < messages.size(); ++i) n += messages[i] == REFMSG_CHANGE && intervals[i] == FOREVER && parts[i] == part;
    return n;
  }
  void Clear() {
    messages.clear();
    intervals.clear();
    parts.clear();
  }

  std::vector<RefMessage> messages;
  std::vector<Interval> intervals;
  std::vector<PartID> parts;

 private:
  ReferenceTarget* target_ = nullptr;
};

}  // namespace fixtures
