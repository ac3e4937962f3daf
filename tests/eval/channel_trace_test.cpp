// The trace of the channel stage under DebugOn 1: every line, word for word, in order, for
// channels that meet each source of a target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/kelvane.h"
#include "params/param_ids.h"
#include "pointcache/pc2_test_files.h"
#include "pointcache/point_cache_reader.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::Raised;
using fixtures::TestScene;

// The listener lines from "about to do targets\n" to "about to set values\n", both left out.
std::vector<std::wstring> ChannelStageLines() {
  const std::vector<std::wstring> all = TestScene::Listener();
  const auto begin = std::find(all.begin(), all.end(), L"about to do targets\n");
  const auto end = std::find(all.begin(), all.end(), L"about to set values\n");
  // A missing marker, or markers in the wrong order, would make an invalid range. The empty result
  // used instead still fails the test, because the expected list is not empty.
  if (begin == all.end() || end == all.end() || end < begin) return {};
  return {begin + 1, end};
}

// The last two lines are fixed at 0 because no channel here switches progressive interpolation or
// its type on. The other two carry the channel number, so a setting read from the wrong channel
// shows up in the trace.
std::vector<std::wstring> SettingsLines(int cn, int useMap = 0, int clampMap = 0) {
  return {L"useMap for channel: " + std::to_wstring(useMap) + L" for " + std::to_wstring(cn) + L"\n",
          L"clampMap for channel: " + std::to_wstring(clampMap) + L" for " + std::to_wstring(cn) + L"\n",
          L"doProgressiveInterp: 0\n", L"interpType: 0\n"};
}

TEST(ChannelTraceTest, EveryLineOfTheChannelStageInOrder) {
  fixtures::TempFolder folder;
  const std::wstring pc2 = folder.Write("shape.pc2", fixtures::EncodePC2Bytes(fixtures::ValidLayout(9, 2))).wstring();
  const Mesh base = fixtures::Grid(3, 3);
  TestScene s(base);
  vLocalMeshData* cached = s.AddChannel({nullptr})->ProgTargs[0];  // 0: a cache, no node
  s.AddChannel({nullptr});                                         // 1: nothing to read
  // The count goes with the cache: 9 entries for the 9 vertices of the 3 by 3 grid. With no node
  // to read, this stored data is the target's one source.
  cached->cachedVertexCount = 9;
  cached->referenceCache = Raised(base, 1.0f).verts.tab();
  s.AddChannel({s.AddMeshNode(L"t", Raised(base, 1.0f))});          // 2: read from its node
  vLocalMeshData* sampled = s.AddChannel({nullptr})->ProgTargs[0];  // 3: a point cache
  sampled->usePC2 = 1;
  sampled->pc2FileName = pc2;
  // Stops the test if the file's point count does not match the grid's 9 vertices, since the point
  // cache lines below depend on it.
  ASSERT_EQ(ReadPC2Header(*sampled), 9);
  kVaneLocalData* progressive =  // 4: two targets
      s.AddChannel({s.AddMeshNode(L"a", Raised(base, 1.0f)), s.AddMeshNode(L"b", Raised(base, 2.0f))}, 0.75f);
  progressive->ProgTargs[1]->referenceCache = Raised(base, 2.0f).verts.tab();  // counted before caching
  // The curve runs from 0 to 1 over 100 frames, so the progression equals the channel's weight.
  // Two targets make two sections and 0.75 lies at 1.5 of them, hence the expected "2 0.500000":
  // half way through the second.
  s.Params().SetKey(param::ProgressionCurve, 4, 0, 0.0f);
  s.Params().SetKey(param::ProgressionCurve, 4, 100 * TICKS_PER_FRAME, 1.0f);
  s.AddChannel({s.AddMeshNode(L"off", base)})->ProgTargs[0]->isEnabled = 0;  // 5: nothing enabled
  s.SetChannelInt(param::UseMap, 0, 1);
  s.SetChannelInt(param::ClampMap, 2, 1);
  s.Params().SetValue(param::DebugOn, 0, 1);
  // Drops whatever the setup logged, such as lines from reading the header, so that the markers
  // found belong to this evaluation.
  TestScene::ClearLogs();
  s.Evaluate();

  std::vector<std::wstring> expected;
  auto add = [&](const std::vector<std::wstring>& lines) { expected.insert(expected.end(), lines.begin(), lines.end()); };
  // Takes one cache count per target, enabled or not; the enabled number is separate because
  // channel 5 has one target and none enabled.
  auto head = [&](int cn, const std::vector<int>& cacheCounts, int enabled) {
    add({L"Processing Target: " + std::to_wstring(cn) + L"\n",
         L"LDL[n]->ProgTargs.Count(): " + std::to_wstring(cacheCounts.size()) + L"\n"});
    for (int c : cacheCounts) add({L"LDL[n]->ProgTargs[nnn]->referenceCache.Count(): " + std::to_wstring(c) + L"\n"});
    add({L"numProgTargets: " + std::to_wstring(enabled) + L"\n"});
  };
  head(0, {9}, 1);
  add(SettingsLines(0, 1));
  add({L"not interpolated\n", L"Using Cached target\n"});
  head(1, {0}, 1);
  add(SettingsLines(1));
  add({L"not interpolated\n", L"Neither target node nor its cache exists, skipping: 0\n"});
  // The count is printed before the node is read, so it is 0 here although the channel then caches
  // its target.
  head(2, {0}, 1);
  add(SettingsLines(2, 0, 1));
  add({L"not interpolated\n", L"Caching Target data\n"});
  head(3, {0}, 1);
  add(SettingsLines(3));
  add({L"not interpolated\n", L"Using Cached target\n", L"Using PointCache\n"});
  head(4, {0, 9}, 2);
  add(SettingsLines(4));
  add({L"Interpolated\n", L"whichSectionMode, whereInSection: 2 0.500000\n"});
  // With nothing enabled the channel ends after its head, so no settings lines follow.
  head(5, {0}, 0);
  EXPECT_EQ(ChannelStageLines(), expected);
}

}  // namespace
