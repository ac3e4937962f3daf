// The per-vertex tables of an evaluation keep their storage between evaluations on the
// same thread, so a steady evaluation allocates (and faults in) no new pages for them.
// Every table is sized and filled by its stage before it is read; nothing of a previous
// evaluation shows. A nested evaluation (a target node evaluated during a channel) finds
// the scratch taken and allocates its own.
#include <utility>

#include "eval/tri_evaluation.h"

namespace {

struct EvaluationScratch {
  Tab<Point3> workingVerts, offsets;
  Tab<Matrix3> stackU, stackV, channelU, channelV;
  BitArray stackSelection;
};

EvaluationScratch& ThreadScratch() {
  thread_local EvaluationScratch scratch;
  return scratch;
}

void Exchange(TriEvaluation& ev, EvaluationScratch& s) {
  std::swap(ev.workingVerts, s.workingVerts);
  std::swap(ev.offsets, s.offsets);
  std::swap(ev.stackU, s.stackU);
  std::swap(ev.stackV, s.stackV);
  std::swap(ev.channelU, s.channelU);
  std::swap(ev.channelV, s.channelV);
  std::swap(ev.stackSelection, s.stackSelection);
}

}  // namespace

TriEvaluation::TriEvaluation(kelvane& m, TimeValue time, ModContext& context, const EvalSwitches& switches)
    : mod(m), t(time), mc(context), sw(switches), trace(switches.debugOn == 1) {
  Exchange(*this, ThreadScratch());
}

TriEvaluation::~TriEvaluation() { Exchange(*this, ThreadScratch()); }
