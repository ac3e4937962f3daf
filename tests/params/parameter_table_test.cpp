// The whole parameter block "params", written out here independently of its description and
// compared with the description and with the block a new modifier gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/kelvane.h"
#include "model/string_resources.h"
#include "params/param_description.h"

namespace {

// The host's type codes of the base types.
constexpr int kFloat = 0, kInt = 1, kBool = 4, kString = 8, kNode = 17;

// One expected row of the block. The first test compares it field by field with the description,
// and the second uses its type, list mark, flags and default to check the block of a new modifier.
struct Parameter {
  // The id is not the row's position: 20 stands before 19, 22 before 21 and 35 before 34.
  ParamID id;
  const wchar_t* name;
  int type;
  // A list holds one value per entry and starts with no entries; the other parameters hold a
  // single value.
  bool list;
  // The lowest bit marks a list that can be animated: it is set in 0x1081 and clear in 0x1080 and
  // 0x1000.
  int flags;
  int displayString;           // string-table entry, 0 for none
  // Null where displayString is 0. Some rows share an entry and so its text: TargetNames shows the
  // text of WhichChannel, and MaskTargetToBase that of InterpolationType.
  const wchar_t* displayName;  // its text
  // Held as a float for every type and cast back for whole numbers and switches. The defaults in
  // use, such as 4 and 5, are small enough for the cast to be exact.
  float defaultValue;          // 0 for no node and for an empty string
  int control;                 // dialog control, 0 for none
};

// In description order.
const std::vector<Parameter>& Parameters() {
  // Rows are matched with the description by position, so a parameter added there needs its row at
  // the same place here. A row in the wrong place makes the two rows compared at that position
  // disagree on their ids.
  static const std::vector<Parameter> table = {
      {0, L"ReferenceObject", kNode, false, 0, 7, L"DeformedTarget", 0, 1003},
      {1, L"CacheReference", kBool, false, 0, 9, L"Auto Update", 1, 1004},
      {2, L"MorphType", kInt, true, 0x1080, 20, L"MorphType", 0, 0},
      {3, L"UVDominance", kInt, true, 0x1080, 21, L"UVDominance", 0, 0},
      {4, L"TargetList", kNode, true, 0x1080, 22, L"Targets", 0, 0},
      {5, L"EnabledList", kInt, true, 0x1080, 23, L"IsEnabled", 0, 0},
      {6, L"WeightList", kFloat, true, 0x1081, 24, L"TargetWeight", 0.0f, 0},
      {7, L"CachedList", kInt, true, 0x1080, 25, L"IsCached", 0, 0},
      {8, L"UsePreviousDeformation", kInt, true, 0x1080, 26, L"UsePreviousDeformation", 0, 0},
      {9, L"UseTargetSelection", kInt, true, 0x1080, 27, L"UseTargetSelection", 0, 0},
      {10, L"UseReferenceSelection", kInt, true, 0x1080, 28, L"UseTargetSoftSelection", 0, 0},
      {11, L"MinRange", kFloat, true, 0x1080, 30, L"MinRange", 0.0f, 0},
      {12, L"MaxRange", kFloat, true, 0x1080, 29, L"MaxRange", 0.0f, 0},
      {13, L"ReCacheSelectionEnable", kInt, true, 0x1080, 31, L"ReCacheSelection", 0, 0},
      {14, L"ReCacheReferenceSelection", kBool, false, 0, 32, L"ReCacheReferenceSelection", 0, 0},
      {15, L"UseMap", kInt, true, 0x1080, 33, L"UseMap", 0, 0},
      {16, L"WhichMap", kInt, true, 0x1080, 34, L"WhichMap", 0, 0},
      {17, L"WhichChannel", kInt, true, 0x1080, 35, L"WhichChannel", 0, 0},
      {18, L"mode", kInt, false, 0, 0, nullptr, 0, 0},
      {20, L"TargetNames", kString, true, 0x1080, 35, L"WhichChannel", 0, 0},
      {19, L"MorphMode", kInt, true, 0x1000, 36, L"MorphMode", 0, 0},
      {22, L"MapChannel", kInt, true, 0x1000, 37, L"MapChannels", 0, 0},
      {21, L"ReferenceMapChannel", kInt, false, 0, 38, L"ReferenceMapChannel", 1, 0},
      {23, L"StackMapChannel", kInt, false, 0, 39, L"StackMapChannel", 1, 0},
      {24, L"MorphUVDominance", kInt, false, 0, 39, L"StackMapChannel", 0, 0},
      {25, L"NumSubtargets", kInt, true, 0x1000, 40, L"NumSubtargets", 0, 0},
      {26, L"DebugOn", kInt, false, 0, 0, nullptr, 0, 0},
      {27, L"LockCaching", kInt, false, 0, 43, L"LockCaching", 0, 0},
      {28, L"InterpProgressive", kInt, false, 0, 44, L"InterpolateProgressive", 0, 0},
      {29, L"ClampMap", kInt, true, 0x1080, 45, L"ClampMap", 0, 0},
      {30, L"DisplayPaint", kInt, false, 0, 46, L"DisplayPaint", 1, 0},
      {31, L"DisplayPaintChannel", kInt, false, 0, 0, nullptr, 0, 0},
      {32, L"SurfaceAlgorithm", kInt, false, 0, 0, nullptr, 4, 0},
      {33, L"PaintBlur", kInt, false, 0, 0, nullptr, 0, 0},
      {35, L"PaintBlurSteps", kInt, false, 0, 0, nullptr, 5, 0},
      {34, L"PaintBlurMult", kFloat, false, 0, 0, nullptr, 0.2f, 0},
      {36, L"AutoOpenUI", kBool, false, 0, 0, nullptr, 0, 1005},
      {37, L"ColorPaintDisplay", kInt, false, 0, 0, nullptr, 0, 0},
      {38, L"UseInterpolation", kInt, true, 0x1080, 47, L"UseInterpolation", 0, 0},
      {39, L"InterpolationType", kInt, true, 0x1080, 48, L"InterpolationType", 0, 0},
      {40, L"MaskTargetToBase", kInt, true, 0x1080, 48, L"InterpolationType", 0, 0},
      {41, L"DoMorphBlur", kInt, false, 0, 0, nullptr, 0, 0},
      {42, L"MorphBlurSteps", kInt, false, 0, 0, nullptr, 5, 0},
      {43, L"MorphBlurMult", kFloat, false, 0, 0, nullptr, 0.2f, 0},
      {44, L"ProgressionCurve", kFloat, true, 0x1081, 49, L"Progression Curve", 0.0f, 0},
      {45, L"ProgressionMaskOffset", kFloat, true, 0x1081, 52, L"ProgressionMaskOffset", 0.0f, 0},
      {46, L"ProgressionMaskMultiplier", kFloat, true, 0x1081, 53, L"ProgressionMaskMultiplier", 0.0f, 0},
      {47, L"OutOfRangeProgressionHandling", kInt, true, 0x1080, 50, L"OutOfRangeProgressionHandling", 0, 0},
      {48, L"OutOfRangeWeightHandling", kInt, true, 0x1080, 55, L"OutOfRangeWeightHandling", 0, 0},
      {49, L"Orthogonalize", kInt, false, 0, 0, nullptr, 1, 0},
      {50, L"UseStackSelection", kInt, true, 0x1080, 51, L"UseStackSelection", 0, 0},
      {51, L"DoVertLimit", kInt, false, 0, 54, L"DoVertexLimit", 0, 0},
      {52, L"DisplayReferenceTransforms", kInt, false, 0, 57, L"DisplayReferenceTransforms", 0, 0},
      {53, L"DisplayReferenceTransformsScale", kFloat, false, 0, 56, L"DisplayReferenceTransformsScale", 1.0f, 0},
      {54, L"LimitDisplay", kInt, false, 0, 59, L"LimitDisplay", 0, 0},
      {55, L"LimitDisplayVertIndex", kInt, false, 0, 58, L"LimitDisplayVertIndex", 1, 0},
      {56, L"DisplayVertexVectors", kInt, false, 0, 60, L"DisplayVertexVectors", 0, 0},
      {57, L"PC2InterpolationType", kInt, false, 0, 61, L"PC2InterpolationType", 0, 0},
      {58, L"UpVector", kInt, false, 0, 0, nullptr, 1, 0},
      {59, L"DoWeightedNorms", kInt, false, 0, 0, nullptr, 1, 0},
  };
  return table;
}

// Checks the static description without making a modifier, so a failure here points at the table
// of parameters and not at how a block is filled from it.
TEST(ParameterTableTest, DescriptionHoldsExactlyTheTable) {
  const ParamBlockDesc2& d = KelvaneParamDescription();
  EXPECT_EQ(d.id, 0);
  EXPECT_EQ(d.internalName, L"params");
  EXPECT_EQ(d.flags, 6);
  const std::vector<Parameter>& table = Parameters();
  // Has to stop the test on a mismatch, because the loop uses one index for both lists and would
  // run past the end of the shorter one.
  ASSERT_EQ(d.params.size(), table.size());
  for (size_t k = 0; k < table.size(); ++k) {
    const Parameter& want = table[k];
    const ParamDef& got = d.params[k];
    EXPECT_EQ(got.id, want.id) << k;
    EXPECT_EQ(got.internalName, want.name) << k;
    EXPECT_EQ(got.type, want.type) << want.name;
    EXPECT_EQ(got.isTab, want.list) << want.name;
    EXPECT_EQ(got.flags, want.flags) << want.name;
    EXPECT_EQ(got.displayNameRes, want.displayString) << want.name;
    if (want.displayName) {
      // Wrapping the looked-up text in a string compares the characters; two wide pointers would
      // be compared by address.
      EXPECT_EQ(std::wstring(GetString(want.displayString)), want.displayName) << want.name;
    }
    EXPECT_EQ(got.controlId, want.control) << want.name;
    // Node and string rows have no number to compare here. Their defaults are read back from a
    // real block in the next test.
    if (want.type == kFloat) {
      EXPECT_EQ(got.defaultFloat, want.defaultValue) << want.name;
    } else if (want.type == kInt || want.type == kBool) {
      EXPECT_EQ(got.defaultInt, static_cast<int>(want.defaultValue)) << want.name;
    }
  }
}

// Reads every default back through the block that the constructor makes, with no scene or node
// involved. This covers what the description test cannot: that lists start empty, that a new entry
// takes the default, and that a key is accepted exactly where the flags allow it.
TEST(ParameterTableTest, NewModifierStartsFromTheDefaultsAndAnimatesOnlyTheAnimatableLists) {
  kelvane mod;
  IParamBlock2& pb = *mod.pblock2;
  for (const Parameter& p : Parameters()) {
    if (p.list) {
      EXPECT_EQ(pb.Count(p.id), 0) << p.name;
      // An empty list has no entry 0 to read, so one is added first.
      pb.SetCount(p.id, 1);  // a new entry starts at the default
    }
    // Reset for each parameter, because a read may narrow the interval it is given.
    Interval valid = FOREVER;
    if (p.type == kFloat) {
      // No row has -1 as its default, so a read that reports success without writing the value
      // would be caught.
      float v = -1.0f;
      EXPECT_TRUE(pb.GetValue(p.id, 0, v, valid, 0)) << p.name;
      EXPECT_EQ(v, p.defaultValue) << p.name;
      // WeightList with flags 0x1081 must take the key. MinRange with 0x1080 and the single value
      // PaintBlurMult with 0 must refuse it. The key comes after the default has been checked,
      // since it could change the value read.
      EXPECT_EQ(pb.SetKey(p.id, 0, 10, 0.5f), (p.flags & 1) != 0) << p.name;
    } else if (p.type == kInt || p.type == kBool) {
      int v = -1;
      EXPECT_TRUE(pb.GetValue(p.id, 0, v, valid, 0)) << p.name;
      EXPECT_EQ(v, static_cast<int>(p.defaultValue)) << p.name;
    } else if (p.type == kNode) {
      // A marker that is not null and is only compared, not followed. It shows that the read
      // really wrote a null node.
      INode* v = reinterpret_cast<INode*>(1);
      EXPECT_TRUE(pb.GetValue(p.id, 0, v, valid, 0)) << p.name;
      EXPECT_EQ(v, nullptr) << p.name;
    } else if (p.type == kString) {
      // Starts as non-empty text so that an untouched string differs from the expected empty one.
      std::wstring v = L"x";
      EXPECT_TRUE(pb.GetValue(p.id, 0, v, valid, 0)) << p.name;
      EXPECT_EQ(v, L"") << p.name;
    }
  }
}

}  // namespace
