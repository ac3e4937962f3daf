/*
 * Writes a modifier's settings, channels and targets as one text, so that a test can compare the
 * states before and after a call in a single check.
 */
#include "script/script_fixture.h"

#include <sstream>

#include "host/node.h"

// Walks the lists in stored order, so swapped channels or targets change the text too. Sample
// buffers and the point and sample counts are not included; tests check those directly.
std::wstring Snapshot(const kelvane& mod) {
  std::wostringstream out;
  out << L"refs " << mod.numTargetRefs << L" counts";
  for (int c : mod.targetRefCounts) out << L' ' << c;
  out << L" limit";
  for (int v : mod.vertLimitArray) out << L' ' << v;
  out << L" request " << mod.limitToStackSelectionRequested << L'\n';
  for (const auto& ch : mod.LDL) {
    out << L"channel " << ch->channelName.str() << L' ' << ch->hermiteTension << L' ' << ch->hermiteBias << L' '
        << ch->maskThroughProg << L' ' << ch->progTargetCount << L'\n';
    for (const auto& t : ch->ProgTargs) {
      // A target without a node is written as "-", which avoids reading a name through null.
      out << L"  target " << t->targetName.str() << L' ' << (t->targetNode ? t->targetNode->GetName() : L"-") << L' '
          << t->progTargetOffset << L' ' << t->progTargetMultiplier << L' ' << t->cacheMe << L' ' << t->localMorphMode << L' '
          << t->isEnabled << L' ' << t->localUsePaint << L' ' << t->usePC2 << L' ' << t->doPreloadPC2 << L' '
          << t->pc2FileName.str() << L' ' << t->useTargetIndexEquivalences << L' ' << t->targetIndexEquivalenceCount << L' '
          << t->recacheRequested << L' ' << t->pc2ShareCount << L" eq";
      for (int v : t->targetIndexEquivalences) out << L' ' << v;
      out << L'\n';
    }
  }
  return out.str();
}
