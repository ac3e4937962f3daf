/*
 * Drives the modifier's script functions through Call and checks what they answer, what they
 * refuse and what they trace. Scripts number channels and targets from one, while mod->LDL counts
 * from zero, so most cases sit at the edges of that conversion. The tests that feed bad numbers
 * take a Snapshot first and compare it afterwards, which catches a stray write without naming the
 * field. Expected answers and trace lines sit in tables, and one loop per table makes the calls.
 * The trace piles up across calls, so the order of SetDebug, ClearTrace and Call decides what a
 * comparison sees.
 */
#include <climits>
#include <vector>

#include "script/script_fixture.h"

namespace {

// Two channels: channel 1 holds targets a and b, channel 2 holds target c.
class AccessorTest : public ScriptTest {
 protected:
  // ClearTrace comes last, so that lines written while the targets are added cannot reach the
  // tests that compare the whole trace.
  void SetUp() override {
    ScriptTest::SetUp();
    a = AddTarget(L"a", 1);
    AddTarget(L"b", 1);
    c = AddTarget(L"c", 2);
    ClearTrace();
  }
  // Only a and c are compared or deleted later. Target b is there so that channel 1 has two
  // targets and channel 2 has one, which makes a mixed-up count visible.
  INode* a = nullptr;
  INode* c = nullptr;
};

// One row of the out-of-range table. For a getter with takesTarget false, badTarget stays
// default-built, because the test leaves the row before reading it.
struct Getter {
  FunctionID id;
  const wchar_t* name;
  bool takesTarget;
  FPValue badChannel;  // answer when the channel does not exist
  FPValue badTarget;   // answer when the channel exists but the target does not
};

// The integer answers are not uniform. GetLocalMorphMode reads -1 on an untouched target, so it
// needs -2 to keep "no such target" apart from a stored value.
std::vector<Getter> Getters() {
  const FPValue none = FPValue::Node(nullptr);
  const FPValue invalidChannel = FPValue::String(L"Invalid Channel Index");
  const FPValue invalidTarget = FPValue::String(L"Invalid Target Index");
  return {
      {kvGetProgTargetCount, L"GetProgTargetCount", false, FPValue::Int(-1), {}},
      {kvGetChannelName, L"GetChannelName", false, invalidChannel, {}},
      {kvGetHermiteTension, L"GetHermiteTension", false, FPValue::Float(-1.0f), {}},
      {kvGetHermiteBias, L"GetHermiteBias", false, FPValue::Float(-1.0f), {}},
      {kvGetMaskThroughProg, L"GetMaskThroughProg", false, FPValue::Int(-1), {}},
      {kvGetTargetName, L"GetTargetName", true, invalidChannel, invalidTarget},
      {kvGetTargetNodeName, L"GetTargetNodeName", true, invalidChannel, invalidTarget},
      {kvGetPC2filename, L"GetPC2filename", true, invalidChannel, invalidTarget},
      {kvGetProgTargetOffset, L"GetProgTargetOffset", true, FPValue::Float(-1.0f), FPValue::Float(-1.0f)},
      {kvGetProgTargetMultiplier, L"GetProgTargetMultiplier", true, FPValue::Float(-1.0f), FPValue::Float(-1.0f)},
      {kvGetCacheMe, L"GetCacheMe", true, FPValue::Int(-1), FPValue::Int(-1)},
      {kvGetUsePC2, L"GetUsePC2", true, FPValue::Int(-1), FPValue::Int(-1)},
      {kvGetDoPreloadPC2, L"GetDoPreloadPC2", true, FPValue::Int(-1), FPValue::Int(-1)},
      {kvGetUseTargetIndexEquivalences, L"GetUseTargetIndexEquivalences", true, FPValue::Int(-1), FPValue::Int(-1)},
      {kvGetLocalMorphMode, L"GetLocalMorphMode", true, FPValue::Int(-2), FPValue::Int(-2)},
      {kvGetIsEnabled, L"GetIsEnabled", true, FPValue::Int(-2), FPValue::Int(-2)},
      {kvGetLocalUsePaint, L"GetLocalUsePaint", true, FPValue::Int(-2), FPValue::Int(-2)},
      {kvGetTargetNode, L"GetTargetNode", true, none, none},
  };
}

// The type is asserted first because it selects the field to compare. ASSERT_EQ leaves only this
// helper, so the calling loop goes on and reports the remaining rows too.
void ExpectSame(const FPValue& got, const FPValue& want, const std::wstring& what) {
  ASSERT_EQ(got.type, want.type) << std::string(what.begin(), what.end());
  switch (want.type) {
    case TYPE_INT: EXPECT_EQ(got.i, want.i); break;
    case TYPE_FLOAT: EXPECT_EQ(got.f, want.f); break;
    case TYPE_STRING: EXPECT_EQ(got.s, want.s); break;
    case TYPE_INODE: EXPECT_EQ(got.n, want.n); break;
    default: FAIL();
  }
}

// With two channels, 3 is the first number past the end. INT_MIN is here because subtracting one
// from it to get a zero-based index would overflow, so the range has to be checked before the
// conversion.
const std::vector<int> kBadChannels = {0, -1, 3, INT_MIN, INT_MAX};
// Channel 2 holds one target, so 2 is the first number past its end, although it would be valid in
// channel 1. A check against the wrong channel's count fails here.
const std::vector<int> kBadTargetsOfChannel2 = {0, -1, 2, INT_MIN, INT_MAX};

TEST_F(AccessorTest, EveryGetterAnswersBadNumbersWithItsOutOfRangeValue) {
  const std::wstring before = Snapshot(*mod);
  for (const Getter& g : Getters()) {
    for (int ch : kBadChannels) {
      FPParams p{I(ch)};
      // Target 1 exists in both channels, which leaves the channel number as the only possible
      // reason for the answer.
      if (g.takesTarget) p.Add(I(1));
      ExpectSame(Call(g.id, p), g.badChannel, std::wstring(g.name) + L" channel " + std::to_wstring(ch));
    }
    if (!g.takesTarget) continue;
    for (int t : kBadTargetsOfChannel2)
      ExpectSame(Call(g.id, {I(2), I(t)}), g.badTarget, std::wstring(g.name) + L" target " + std::to_wstring(t));
  }
  // Reading must not write, and a bad number must not create a channel or target on the way.
  EXPECT_EQ(Snapshot(*mod), before);
}

// Sets fields through the setters and reads them back at the highest valid pair, where a check
// that is off by one would refuse the call. The floats are exact in binary, so plain equality is
// enough.
TEST_F(AccessorTest, GettersAtTheLastChannelAndTargetAnswerTheirFields) {
  // Channel 2 (the count) and its target 1 (its count) are in range.
  Call(kvSetProgTargetOffset, {I(2), I(1), F(0.25f)});
  Call(kvSetProgTargetMultiplier, {I(2), I(1), F(3.5f)});
  // Values such as 7 here and 9 for SetIsEnabled show that the integers are kept as given and not
  // reduced to 0 or 1.
  Call(kvSetCacheMe, {I(2), I(1), I(7)});
  Call(kvSetLocalMorphMode, {I(2), I(1), I(4)});
  Call(kvSetIsEnabled, {I(2), I(1), I(9)});
  Call(kvSetLocalUsePaint, {I(2), I(1), I(2)});
  Call(kvSetUsePC2, {I(2), I(1), I(1)});
  Call(kvSetUseTargetIndexEquivalences, {I(2), I(1), I(5)});
  Call(kvSetTargetName, {I(2), I(1), S(L"renamed")});
  Call(kvSetChannelName, {I(2), S(L"second")});
  Call(kvSetHermiteTension, {I(2), F(0.5f)});
  Call(kvSetHermiteBias, {I(2), F(-0.75f)});

  EXPECT_EQ(Call(kvGetChannelCount).i, 2);
  EXPECT_EQ(Call(kvGetProgTargetCount, {I(1)}).i, 2);
  EXPECT_EQ(Call(kvGetProgTargetCount, {I(2)}).i, 1);
  EXPECT_EQ(Call(kvGetProgTargetOffset, {I(2), I(1)}).f, 0.25f);
  EXPECT_EQ(Call(kvGetProgTargetMultiplier, {I(2), I(1)}).f, 3.5f);
  EXPECT_EQ(Call(kvGetCacheMe, {I(2), I(1)}).i, 7);
  EXPECT_EQ(Call(kvGetLocalMorphMode, {I(2), I(1)}).i, 4);
  EXPECT_EQ(Call(kvGetIsEnabled, {I(2), I(1)}).i, 9);
  EXPECT_EQ(Call(kvGetLocalUsePaint, {I(2), I(1)}).i, 2);
  EXPECT_EQ(Call(kvGetUsePC2, {I(2), I(1)}).i, 1);
  // No setter was called for this field, so the 1 is its default.
  EXPECT_EQ(Call(kvGetDoPreloadPC2, {I(2), I(1)}).i, 1);
  EXPECT_EQ(Call(kvGetUseTargetIndexEquivalences, {I(2), I(1)}).i, 5);
  EXPECT_EQ(Call(kvGetTargetName, {I(2), I(1)}).s, L"renamed");
  // Renaming the target above leaves the node's own name alone, so the two name getters now
  // differ.
  EXPECT_EQ(Call(kvGetTargetNodeName, {I(2), I(1)}).s, L"c");
  EXPECT_EQ(Call(kvGetTargetNode, {I(2), I(1)}).n, c);
  EXPECT_EQ(Call(kvGetChannelName, {I(2)}).s, L"second");
  EXPECT_EQ(Call(kvGetHermiteTension, {I(2)}).f, 0.5f);
  EXPECT_EQ(Call(kvGetHermiteBias, {I(2)}).f, -0.75f);
  // Channel 1 keeps its defaults.
  EXPECT_EQ(Call(kvGetChannelName, {I(1)}).s, L"Vacant");
  EXPECT_EQ(Call(kvGetLocalMorphMode, {I(1), I(1)}).i, -1);
  EXPECT_EQ(Call(kvGetMaskThroughProg, {I(1)}).i, 1);
}

// Each call has exactly one bad number and otherwise usable arguments, so a refusal can only come
// from the range check.
TEST_F(AccessorTest, EverySetterRefusesBadNumbersWithoutChange) {
  // Both entries are above zero, because the equivalence setter also refuses tables with smaller
  // entries and would hide the range check.
  Tab<int> array{4, 5};
  const std::wstring before = Snapshot(*mod);
  for (int ch : kBadChannels) {
    Call(kvSetChannelName, {I(ch), S(L"x")});
    Call(kvSetHermiteTension, {I(ch), F(9)});
    Call(kvSetHermiteBias, {I(ch), F(9)});
    Call(kvSetMaskThroughProg, {I(ch), I(9)});
  }
  // Ten pairs result: five bad channels with target 1, then channel 2 with five bad targets.
  std::vector<std::pair<int, int>> bad;
  for (int ch : kBadChannels) bad.emplace_back(ch, 1);
  for (int t : kBadTargetsOfChannel2) bad.emplace_back(2, t);
  for (auto [ch, t] : bad) {
    Call(kvSetTargetName, {I(ch), I(t), S(L"x")});
    Call(kvSetProgTargetOffset, {I(ch), I(t), F(9)});
    Call(kvSetProgTargetMultiplier, {I(ch), I(t), F(9)});
    Call(kvSetCacheMe, {I(ch), I(t), I(9)});
    Call(kvSetUsePC2, {I(ch), I(t), I(9)});
    // The default is 1, so 0 is a value whose stray write would show.
    Call(kvSetDoPreloadPC2, {I(ch), I(t), I(0)});
    Call(kvsetPC2filename, {I(ch), I(t), S(L"x.pc2")});
    Call(kvSetLocalMorphMode, {I(ch), I(t), I(9)});
    Call(kvSetIsEnabled, {I(ch), I(t), I(9)});
    Call(kvSetLocalUsePaint, {I(ch), I(t), I(9)});
    Call(kvSetUseTargetIndexEquivalences, {I(ch), I(t), I(9)});
    Call(kvSetTargetIndexEquivalences, {I(ch), I(t), A(&array)});
    Call(kvDeleteTarget, {I(ch), I(t)});
    // Each position of the swap gets the bad number in turn, with 1 as the other target number.
    Call(kvSwapTargets, {I(ch), I(t), I(1)});
    Call(kvSwapTargets, {I(ch), I(1), I(t)});
  }
  // These functions take no target, so they cannot use the pairs above: a pair like (2, 0) has a
  // valid channel, and DeleteChannel would really remove it.
  for (int ch : kBadChannels) {
    Call(kvDeleteChannel, {I(ch)});
    Call(kvSwapChannels, {I(ch), I(1)});
    Call(kvSwapChannels, {I(1), I(ch)});
    Call(kvTestFunction, {I(ch), I(0)});
  }
  EXPECT_EQ(Snapshot(*mod), before);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(array, (Tab<int>{4, 5}));
  EXPECT_TRUE(TheScriptEngine().Statements().empty());
}

// The field is a float but the script side deals in integers, so 5 is stored as 5.0f and read back
// as 5. Zero is an ordinary value here, distinct from the -1 for a missing channel.
TEST_F(AccessorTest, MaskThroughProgressionStoresTheIntegerAsFloat) {
  Call(kvSetMaskThroughProg, {I(1), I(5)});
  EXPECT_EQ(Call(kvGetMaskThroughProg, {I(1)}).i, 5);
  EXPECT_EQ(mod->LDL[0]->maskThroughProg, 5.0f);
  Call(kvSetMaskThroughProg, {I(1), I(0)});
  EXPECT_EQ(Call(kvGetMaskThroughProg, {I(1)}).i, 0);
}

// Deleting the node empties the target's node pointer but keeps the target in its channel, and the
// target keeps its own copy of the name.
TEST_F(AccessorTest, TargetWithoutNodeNamesItsNodeNull) {
  scene.DeleteNode(a);
  EXPECT_EQ(Call(kvGetTargetNodeName, {I(1), I(1)}).s, L"Null");
  EXPECT_EQ(Call(kvGetTargetNode, {I(1), I(1)}).n, nullptr);
  EXPECT_EQ(Call(kvGetTargetName, {I(1), I(1)}).s, L"a");
}

// The count is traced with debug off and even though channel 3 is refused. Comparing the whole
// vector also proves that nothing else was written.
TEST_F(AccessorTest, SetChannelNameWritesTheChannelCountAlways) {
  SetDebug(0);
  Call(kvSetChannelName, {I(3), S(L"x")});
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"LDL.Count(): 2\n"}));
  EXPECT_EQ(Call(kvGetChannelName, {I(2)}).s, L"Vacant");
}

TEST_F(AccessorTest, GetChannelNameWritesTheChannelCountOnlyWithDebugOn) {
  SetDebug(0);
  EXPECT_EQ(Call(kvGetChannelName, {I(3)}).s, L"Invalid Channel Index");
  // The trace is known to be empty here, so the single line found below must come from the call
  // made with debug on.
  EXPECT_TRUE(Trace().empty());
  SetDebug(1);
  EXPECT_EQ(Call(kvGetChannelName, {I(3)}).s, L"Invalid Channel Index");
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"LDL.Count(): 2\n"}));
}

// One call and the complete trace it must leave with debug on, line break included.
struct TraceCase {
  FunctionID id;
  std::vector<FPValue> args;
  const wchar_t* line;
};

// The numbers are traced as the caller gave them, before any refusal or conversion to zero-based.
// Floats print with six decimals, so 1.5f gives 1.500000. The delete and swap rows use numbers out
// of range, which keeps the fixture's targets in place for the whole loop.
TEST_F(AccessorTest, DebugTraceLinesCarryTheCallersNumbersInOrOutOfRange) {
  const std::vector<TraceCase> cases = {
      {kvGetProgTargetOffset, {I(1), I(2)}, L"GetProgTargetOffset: 1 2\n"},
      {kvSetProgTargetOffset, {I(7), I(-3), F(1.5f)}, L"SetProgTargetOffset: 7 -3 1.500000\n"},
      {kvGetProgTargetMultiplier, {I(9), I(9)}, L"GetProgTargetMultiplier: 9 9\n"},
      {kvSetProgTargetMultiplier, {I(1), I(1), F(-2.25f)}, L"SetProgTargetMultiplier: 1 1 -2.250000\n"},
      {kvGetCacheMe, {I(0), I(0)}, L"GetCacheMe: 0 0\n"},
      {kvGetTargetNode, {I(2), I(1)}, L"GetTargetNodeName: 2 1\n"},
      {kvGetLocalMorphMode, {I(INT_MIN), I(1)}, L"GetLocalMorphMode: -2147483648 1\n"},
      {kvGetIsEnabled, {I(1), I(INT_MAX)}, L"GetIsEnabled: 1 2147483647\n"},
      {kvGetHermiteTension, {I(4)}, L"GetHermiteTension: 4\n"},
      {kvSetHermiteTension, {I(1), F(0.5f)}, L"SetHermiteTension: 1 0.500000\n"},
      {kvGetHermiteBias, {I(1)}, L"GetHermiteBias: 1\n"},
      {kvSetHermiteBias, {I(3), F(2.0f)}, L"SetHermiteBias: 3 2.000000\n"},
      {kvGetMaskThroughProg, {I(-1)}, L"GetMaskThroughProg: -1\n"},
      {kvGetUsePC2, {I(1), I(1)}, L"GetUsePC2: 1 1\n"},
      {kvGetDoPreloadPC2, {I(3), I(1)}, L"GetDoPreloadPC2: 3 1\n"},
      {kvGetLocalUsePaint, {I(1), I(2)}, L"GetLocalUsePaint: 1 2\n"},
      {kvGetPC2Point, {I(1), I(1), I(1), I(1)}, L"GetPC2Point\n"},
      {kvGetUseTargetIndexEquivalences, {I(5), I(6)}, L"GetUseTargetIndexEquivalences: 5 6\n"},
      {kvDeleteChannel, {I(8)}, L"DeleteChannel: 8\n"},
      {kvDeleteTarget, {I(8), I(9)}, L"DeleteTarget: 8 9\n"},
      {kvSwapChannels, {I(8), I(9)}, L"SwapChannels: 8 9\n"},
      {kvSwapTargets, {I(7), I(8), I(9)}, L"SwapTargets: 7 8 9\n"},
  };
  for (const TraceCase& tc : cases) {
    FPParams p;
    for (const FPValue& v : tc.args) p.Add(v);
    // Debug must be set again for each row, because the previous pass left it on. The silent call
    // comes first, so the second comparison needs no clearing in between.
    SetDebug(0);
    ClearTrace();
    Call(tc.id, p);
    EXPECT_TRUE(Trace().empty()) << "function " << tc.id;
    SetDebug(1);
    Call(tc.id, p);
    EXPECT_EQ(Trace(), (std::vector<std::wstring>{tc.line})) << "function " << tc.id;
  }
}

// One check at the end covers all the calls, since the trace is not cleared between them.
TEST_F(AccessorTest, UntracedFunctionsStaySilentWithDebugOn) {
  SetDebug(1);
  Call(kvGetChannelCount);
  Call(kvGetProgTargetCount, {I(1)});
  Call(kvGetTargetName, {I(1), I(1)});
  Call(kvSetTargetName, {I(1), I(1), S(L"n")});
  Call(kvGetTargetNodeName, {I(1), I(1)});
  Call(kvSetCacheMe, {I(1), I(1), I(0)});
  Call(kvSetLocalMorphMode, {I(1), I(1), I(0)});
  Call(kvSetIsEnabled, {I(1), I(1), I(0)});
  Call(kvSetMaskThroughProg, {I(1), I(0)});
  Call(kvRecacheAllTargets);
  EXPECT_TRUE(Trace().empty());
}

}  // namespace
