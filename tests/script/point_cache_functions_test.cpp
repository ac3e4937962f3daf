/*
 * Runs the point-cache functions through the script dispatcher and checks both what they return
 * and what they leave in the targets. Cache files are written to a temporary folder, attached with
 * kvAddPC2Target, loaded with PreloadPC2 where a test needs samples, and then shared, unloaded or
 * replaced. Script arguments count channels, targets, samples and points from 1, while the stored
 * lists count from 0. Sharing ties two targets together and decides whether a buffer may be
 * unloaded.
 */
#include "pointcache/pc2_test_files.h"
#include "pointcache/point_cache_reader.h"
#include "script/script_fixture.h"

namespace {

class PointCacheFunctionsTest : public ScriptTest {
 protected:
  std::wstring WriteCache(const std::string& name, int points, int samples) {
    return folder.Write(name, fixtures::EncodePC2Bytes(fixtures::ValidLayout(points, samples))).wstring();
  }
  // The channel counts from 1, so TargetOf(2) reads LDL[1]. The channel must already hold a
  // target, because its first entry is taken directly.
  vLocalMeshData& TargetOf(int channel) { return *mod->LDL[channel - 1]->ProgTargs[0]; }
  // Channels 1 and 2 with one point-cache target each, both preloaded.
  void TwoPreloadedTargets() {
    // The temporary path string lives until the end of the whole statement, so its c_str() is
    // valid during the call. The caches differ in sample count, 2 against 3.
    Call(kvAddPC2Target, {S(WriteCache("a.pc2", 4, 2).c_str()), I(1)});
    Call(kvAddPC2Target, {S(WriteCache("b.pc2", 4, 3).c_str()), I(2)});
    ASSERT_EQ(PreloadPC2(TargetOf(1)), 1);
    ASSERT_EQ(PreloadPC2(TargetOf(2)), 1);
  }
  fixtures::TempFolder folder;
};

TEST_F(PointCacheFunctionsTest, AddPC2TargetOnANewModifier) {
  const std::wstring file = WriteCache("shape.pc2", 9, 3);
  SetDebug(1);
  // Clearing after SetDebug leaves only the lines of the next call in the trace.
  ClearTrace();
  Call(kvAddPC2Target, {S(file.c_str()), I(1)});
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"AddPC2Target\n", L"GetChannelCount(): 0\n"}));
  // Asserted rather than expected, because TargetOf(1) needs the channel to exist.
  ASSERT_EQ(mod->LDL.Count(), 1);
  const vLocalMeshData& t = TargetOf(1);
  EXPECT_EQ(Call(kvGetTargetName, {I(1), I(1)}).s, L"NoTargets");
  EXPECT_EQ(Call(kvGetPC2filename, {I(1), I(1)}).s, file);
  EXPECT_EQ(Call(kvGetUsePC2, {I(1), I(1)}).i, 1);
  EXPECT_EQ(Call(kvGetDoPreloadPC2, {I(1), I(1)}).i, 1);
  EXPECT_EQ(t.pc2NumPoints, 9);
  EXPECT_EQ(t.pc2NumSamples, 3);
  EXPECT_EQ(t.targetNode, nullptr);
  // A target without a node still takes a reference slot: the count is 1, and slot 1 exists but
  // holds null.
  EXPECT_EQ(mod->numTargetRefs, 1);
  EXPECT_EQ(mod->NumRefs(), 2);
  EXPECT_EQ(mod->GetReference(1), nullptr);
}

TEST_F(PointCacheFunctionsTest, AddPC2TargetResetsMaskThroughProgressionAndSurvivesAMissingFile) {
  AddTarget(L"n", 1);
  // Set to 0 first, so that reading 1 at the end shows that adding the target changed it.
  Call(kvSetMaskThroughProg, {I(1), I(0)});
  Call(kvAddPC2Target, {S(folder.Path("missing.pc2").wstring().c_str()), I(1)});
  EXPECT_EQ(Call(kvGetProgTargetCount, {I(1)}).i, 2);
  EXPECT_EQ(Call(kvGetMaskThroughProg, {I(1)}).i, 1);
  EXPECT_EQ(mod->LDL[0]->ProgTargs[1]->pc2NumPoints, 0);
}

TEST_F(PointCacheFunctionsTest, GetPC2PointReadsThePreloadedBufferOneBased) {
  Call(kvAddPC2Target, {S(WriteCache("a.pc2", 4, 3).c_str()), I(1)});
  const Point3 none(-1, 0, 0);
  EXPECT_EQ(Call(kvGetPC2Point, {I(1), I(1), I(1), I(1)}).p, none);  // not preloaded yet
  ASSERT_EQ(PreloadPC2(TargetOf(1)), 1);
  EXPECT_EQ(Call(kvGetPC2Point, {I(1), I(1), I(1), I(1)}).p, fixtures::SamplePoint(0, 0));
  // With 3 samples of 4 points this is the last valid pair: script (3, 4) becomes stored (2, 3).
  EXPECT_EQ(Call(kvGetPC2Point, {I(1), I(1), I(3), I(4)}).p, fixtures::SamplePoint(2, 3));
  EXPECT_EQ(Call(kvGetPC2Point, {I(1), I(1), I(2), I(3)}).p, fixtures::SamplePoint(1, 2));
  // The pairs lie just outside 1..3 and 1..4 or at the limits of int. Subtracting 1 from INT_MIN
  // would overflow, so the range has to be tested before converting to a stored index.
  for (auto [sample, index] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {4, 1}, {1, 5}, {-1, 1}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}})
    EXPECT_EQ(Call(kvGetPC2Point, {I(1), I(1), I(sample), I(index)}).p, none) << sample << " " << index;
  EXPECT_EQ(Call(kvGetPC2Point, {I(1), I(2), I(1), I(1)}).p, none);
  EXPECT_EQ(Call(kvGetPC2Point, {I(2), I(1), I(1), I(1)}).p, none);
}

TEST_F(PointCacheFunctionsTest, TestFunctionSharesChannel2sBuffer) {
  TwoPreloadedTargets();
  Call(kvTestFunction, {I(1), I(0)});
  EXPECT_EQ(TargetOf(1).pc2Samples, TargetOf(2).pc2Samples);
  // Two targets hold the buffer and each count is 1, so the count stands for the other holders,
  // not for the total.
  EXPECT_EQ(TargetOf(1).pc2ShareCount, 1);
  EXPECT_EQ(TargetOf(2).pc2ShareCount, 1);
  // Sharing again is refused with a line, whatever DebugOn says.
  ClearTrace();
  Call(kvTestFunction, {I(2), I(0)});
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"caches are already the same\n"}));
  EXPECT_EQ(TargetOf(1).pc2ShareCount, 1);
  EXPECT_EQ(TargetOf(2).pc2ShareCount, 1);
}

TEST_F(PointCacheFunctionsTest, TestFunctionOnTwoEmptyBuffersCountsThemAsTheSame) {
  AddTarget(L"a", 1);
  AddTarget(L"b", 2);
  // Neither target has loaded samples, so the two buffers compare equal and no share is counted.
  Call(kvTestFunction, {I(1), I(0)});
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"caches are already the same\n"}));
  EXPECT_EQ(TargetOf(1).pc2ShareCount, 0);
}

TEST_F(PointCacheFunctionsTest, TestFunctionNeedsTwoChannelsWithTargets) {
  AddTarget(L"a", 1);
  Call(kvReplaceMorphTarget, {N(Target(L"b")), I(2), I(1)});  // channel 2 without targets
  // The snapshot includes the share counts, so one comparison covers both calls.
  const std::wstring before = Snapshot(*mod);
  Call(kvTestFunction, {I(1), I(0)});
  Call(kvTestFunction, {I(2), I(0)});
  EXPECT_EQ(Snapshot(*mod), before);
  EXPECT_TRUE(Trace().empty());
}

TEST_F(PointCacheFunctionsTest, SharedBufferRefusesUnloadingWithAMessage) {
  TwoPreloadedTargets();
  Call(kvTestFunction, {I(1), I(0)});
  // The refusal reaches the user as a script statement, and the flag stays 1 together with the
  // buffer.
  Call(kvSetDoPreloadPC2, {I(1), I(1), I(0)});
  EXPECT_EQ(
      TheScriptEngine().Statements(),
      (std::vector<ExecutedStatement>{{L"Messagebox \"Shared caches cannot be unloaded\" title:\"Do Preload On\"", false}}));
  EXPECT_EQ(TargetOf(1).doPreloadPC2, 1);
  EXPECT_TRUE(TargetOf(1).pc2Samples);
}

TEST_F(PointCacheFunctionsTest, UnsharedBufferIsReleasedWhenPreloadingStops) {
  TwoPreloadedTargets();
  // Setting 1 while already preloaded keeps the buffer; only the 0 below releases it.
  Call(kvSetDoPreloadPC2, {I(1), I(1), I(1)});
  EXPECT_TRUE(TargetOf(1).pc2Samples);
  Call(kvSetDoPreloadPC2, {I(1), I(1), I(0)});
  EXPECT_EQ(Call(kvGetDoPreloadPC2, {I(1), I(1)}).i, 0);
  EXPECT_FALSE(TargetOf(1).pc2Samples);
  EXPECT_TRUE(TheScriptEngine().Statements().empty());
}

TEST_F(PointCacheFunctionsTest, NewFileNameLeavesTheShareAndReadsTheHeader) {
  TwoPreloadedTargets();
  Call(kvTestFunction, {I(1), I(0)});
  // Kept to show that channel 2 still holds this same buffer after channel 1 leaves the share.
  const PC2SampleBuffer shared = TargetOf(2).pc2Samples;
  const std::wstring other = WriteCache("c.pc2", 6, 2);
  Call(kvsetPC2filename, {I(1), I(1), S(other.c_str())});
  EXPECT_FALSE(TargetOf(1).pc2Samples);
  EXPECT_EQ(TargetOf(1).pc2ShareCount, 0);
  EXPECT_EQ(TargetOf(2).pc2ShareCount, 0);
  EXPECT_EQ(TargetOf(2).pc2Samples, shared);
  // The point count comes from the new file's header, although no samples are loaded.
  EXPECT_EQ(TargetOf(1).pc2NumPoints, 6);
  EXPECT_EQ(Call(kvGetPC2filename, {I(1), I(1)}).s, other);
  // With the share gone, channel 2 may unload again.
  Call(kvSetDoPreloadPC2, {I(2), I(1), I(0)});
  EXPECT_FALSE(TargetOf(2).pc2Samples);
}

TEST_F(PointCacheFunctionsTest, NewFileNameReleasesAnUnsharedBuffer) {
  TwoPreloadedTargets();
  Call(kvsetPC2filename, {I(2), I(1), S(WriteCache("d.pc2", 5, 5).c_str())});
  EXPECT_FALSE(TargetOf(2).pc2Samples);
  EXPECT_EQ(TargetOf(2).pc2NumSamples, 5);
  EXPECT_TRUE(TargetOf(1).pc2Samples);
}

TEST_F(PointCacheFunctionsTest, UsePC2IsAPlainSwitch) {
  AddTarget(L"a", 1);
  // A value other than 0 or 1 shows that the setter stores the number as given. A missing channel
  // reads as -1.
  Call(kvSetUsePC2, {I(1), I(1), I(3)});
  EXPECT_EQ(Call(kvGetUsePC2, {I(1), I(1)}).i, 3);
  EXPECT_EQ(Call(kvGetUsePC2, {I(2), I(1)}).i, -1);
}

}  // namespace

namespace {

TEST_F(PointCacheFunctionsTest, SetPC2filenameClosesTheOpenFileAndReadsTheNewHeader) {
  Call(kvAddPC2Target, {S(WriteCache("a.pc2", 4, 2).c_str()), I(1)});
  vLocalMeshData& t = TargetOf(1);
  // The file must be open beforehand, or the null check after the rename would prove nothing.
  ASSERT_EQ(OpenPC2(t), 1);
  ASSERT_NE(t.pc2File, nullptr);
  const std::wstring other = WriteCache("b.pc2", 6, 5);
  Call(kvsetPC2filename, {I(1), I(1), S(other.c_str())});
  EXPECT_EQ(t.pc2File, nullptr);
  EXPECT_EQ(t.pc2FileName, other);
  EXPECT_EQ(t.pc2NumPoints, 6);
  EXPECT_EQ(t.pc2NumSamples, 5);
}

}  // namespace
