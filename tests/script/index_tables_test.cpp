/*
 * Checks the index tables that scripts pass as arrays: the equivalences of a target and the limit
 * array of the modifier. Scripts count from one and storage counts from zero, so setting subtracts
 * one from each entry and getting adds it back. Setting leaves the caller's array alone, while a
 * successful get replaces its contents. A table with an entry of zero or below is refused as a
 * whole, and the stored one stays.
 */
#include <climits>

#include "script/script_fixture.h"

namespace {

class IndexTablesTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    AddTarget(L"t", 1);
    ClearTrace();
  }
  // Reads the stored record directly, which is the only way here to see the zero-based values
  // behind the script functions.
  vLocalMeshData& First() { return *mod->LDL[0]->ProgTargs[0]; }
};

TEST_F(IndexTablesTest, EquivalencesRoundTripOneBasedAndStoreZeroBased) {
  Tab<int> in{3, 1, 2};
  Call(kvSetTargetIndexEquivalences, {I(1), I(1), A(&in)});
  EXPECT_EQ(First().targetIndexEquivalences, (Tab<int>{2, 0, 1}));
  EXPECT_EQ(First().targetIndexEquivalenceCount, 3);
  EXPECT_EQ(in, (Tab<int>{3, 1, 2}));
  // Longer than the stored table, so the getter has to shorten the array and not just overwrite
  // its front.
  Tab<int> out{9, 9, 9, 9, 9};
  Call(kvGetTargetIndexEquivalences, {I(1), I(1), A(&out)});
  EXPECT_EQ(out, (Tab<int>{3, 1, 2}));
}

TEST_F(IndexTablesTest, EquivalencesOfOtherLengthsAndTheSameArrayBothWays) {
  Tab<int> shared{5, 6};
  Call(kvSetTargetIndexEquivalences, {I(1), I(1), A(&shared)});
  Call(kvGetTargetIndexEquivalences, {I(1), I(1), A(&shared)});
  EXPECT_EQ(shared, (Tab<int>{5, 6}));
  // An empty table is valid input. It clears the stored one, and the next get empties the caller's
  // array.
  Tab<int> empty;
  Call(kvSetTargetIndexEquivalences, {I(1), I(1), A(&empty)});
  EXPECT_EQ(First().targetIndexEquivalenceCount, 0);
  EXPECT_TRUE(First().targetIndexEquivalences.empty());
  Tab<int> out{1};
  Call(kvGetTargetIndexEquivalences, {I(1), I(1), A(&out)});
  EXPECT_TRUE(out.empty());
}

// The valid 7 stands before the bad entry, so storing entry by entry would already have changed
// the table. INT_MIN must be caught before one is subtracted, as that would overflow.
TEST_F(IndexTablesTest, EquivalenceEntriesOfZeroOrBelowRefuseTheWholeTable) {
  Tab<int> good{4, 2};
  Call(kvSetTargetIndexEquivalences, {I(1), I(1), A(&good)});
  for (int bad : {0, -1, INT_MIN}) {
    Tab<int> in{7, bad};
    Call(kvSetTargetIndexEquivalences, {I(1), I(1), A(&in)});
    EXPECT_EQ(First().targetIndexEquivalences, (Tab<int>{3, 1}));
    EXPECT_EQ(First().targetIndexEquivalenceCount, 2);
  }
  // The largest entry is stored as INT_MAX - 1, so adding one on the way back stays in range.
  Tab<int> big{INT_MAX};
  Call(kvSetTargetIndexEquivalences, {I(1), I(1), A(&big)});
  Tab<int> out;
  Call(kvGetTargetIndexEquivalences, {I(1), I(1), A(&out)});
  EXPECT_EQ(out, (Tab<int>{INT_MAX}));
}

// A refused get does not clear the array, so old contents there do not mean that the target
// exists.
TEST_F(IndexTablesTest, OutOfRangeEquivalenceGetLeavesTheArrayUntouched) {
  Tab<int> out{8, 9};
  Call(kvGetTargetIndexEquivalences, {I(1), I(2), A(&out)});
  Call(kvGetTargetIndexEquivalences, {I(2), I(1), A(&out)});
  Call(kvGetTargetIndexEquivalences, {I(0), I(1), A(&out)});
  EXPECT_EQ(out, (Tab<int>{8, 9}));
}

TEST_F(IndexTablesTest, UseSwitchStoresTheValueAndAnswersMinusOneOutOfRange) {
  Call(kvSetUseTargetIndexEquivalences, {I(1), I(1), I(1)});
  EXPECT_EQ(Call(kvGetUseTargetIndexEquivalences, {I(1), I(1)}).i, 1);
  EXPECT_EQ(Call(kvGetUseTargetIndexEquivalences, {I(1), I(2)}).i, -1);
  EXPECT_EQ(Call(kvGetUseTargetIndexEquivalences, {I(2), I(1)}).i, -1);
}

// The answer is a single 43 with or without a node, and it replaces the three old entries.
// CalcTargetEquivalences is traced regardless of debug; the other line needs debug on.
TEST_F(IndexTablesTest, CalculateEquivalencesAnswersFortyThree) {
  const std::wstring before = Snapshot(*mod);
  Tab<int> out{1, 2, 3};
  SetDebug(0);
  Call(kvCalculateTargetIndexEquivalences, {N(Target(L"m")), A(&out)});
  EXPECT_EQ(out, (Tab<int>{43}));
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"CalcTargetEquivalences\n"}));
  SetDebug(1);
  ClearTrace();
  Call(kvCalculateTargetIndexEquivalences, {N(nullptr), A(&out)});
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"CalculateTargetIndexEquivalences\n", L"CalcTargetEquivalences\n"}));
  EXPECT_EQ(Snapshot(*mod), before);
}

TEST_F(IndexTablesTest, LimitArrayRoundTrip) {
  Tab<int> in{1, 5, 3};
  Call(kvSetLimitToArray, {A(&in)});
  EXPECT_EQ(mod->vertLimitArray, (Tab<int>{0, 4, 2}));
  Tab<int> out;
  Call(kvGetLimitArray, {A(&out)});
  EXPECT_EQ(out, (Tab<int>{1, 5, 3}));
  // Feeding the result back in must not shift the entries, which it would if only one direction
  // converted.
  Call(kvSetLimitToArray, {A(&out)});
  Call(kvGetLimitArray, {A(&out)});
  EXPECT_EQ(out, (Tab<int>{1, 5, 3}));
}

TEST_F(IndexTablesTest, LimitArrayRefusesEntriesOfZeroOrBelowAndTakesEmpty) {
  Tab<int> in{2, 3};
  Call(kvSetLimitToArray, {A(&in)});
  Tab<int> bad{1, 0};
  Call(kvSetLimitToArray, {A(&bad)});
  EXPECT_EQ(mod->vertLimitArray, (Tab<int>{1, 2}));
  Tab<int> empty;
  Call(kvSetLimitToArray, {A(&empty)});
  EXPECT_TRUE(mod->vertLimitArray.empty());
}

// The call only sets a flag. The limit array set before, {2} stored as {1}, stays in force.
TEST_F(IndexTablesTest, LimitToStackSelectionOnlyRaisesTheRequest) {
  Tab<int> in{2};
  Call(kvSetLimitToArray, {A(&in)});
  Call(kvSetLimitToStackSelection);
  EXPECT_EQ(mod->limitToStackSelectionRequested, 1);
  EXPECT_EQ(mod->vertLimitArray, (Tab<int>{1}));
}

// A null array must be tolerated by all three functions, so getting past these calls is the main
// point of the test.
TEST_F(IndexTablesTest, MissingByReferenceArrayIsIgnored) {
  Call(kvGetLimitArray, {A(nullptr)});
  Call(kvSetLimitToArray, {A(nullptr)});
  Call(kvCalculateTargetIndexEquivalences, {N(nullptr), A(nullptr)});
  EXPECT_TRUE(mod->vertLimitArray.empty());
}

}  // namespace
