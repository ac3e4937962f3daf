/*
 * Builds the one description from which each modifier's parameter block is created. Build fills in
 * the block's header, then the parameter list through two helpers, Single for plain values and
 * List for tables, and finally attaches the accessor that reacts to CacheReference.
 * KelvaneParamDescription runs Build on first use and hands out the same object from then on.
 * Other code reaches the parameters by the ids in param_ids.h, not by their position here.
 */
#include "params/param_description.h"

#include "params/param_ids.h"
#include "params/pb_accessor.h"

namespace {

// For tables that can change length and whose entries show in Track View. The three constants
// differ by single flags: leaving out P_TV_SHOW_ALL takes 0x80 off 0x1080, and P_ANIMATABLE adds
// 0x1.
constexpr int kList = P_VARIABLE_SIZE | P_TV_SHOW_ALL;                     // 0x1080
// Used for the float tables whose entries can be animated: WeightList, ProgressionCurve,
// ProgressionMaskOffset and ProgressionMaskMultiplier.
constexpr int kAnimList = P_VARIABLE_SIZE | P_TV_SHOW_ALL | P_ANIMATABLE;  // 0x1081
// Used for MorphMode, MapChannel and NumSubtargets, whose entries are not shown in Track View.
constexpr int kListNoTV = P_VARIABLE_SIZE;                                 // 0x1000

// Both defaults are stored whatever the type, so a float parameter passes 0 for defInt and its
// real default after it, as PaintBlurMult does with 0, 0, 0.2f. The display name resource comes
// before the default, and since both are int, swapping them still compiles: 9, 1 for
// CacheReference means resource 9 and default 1. Flags stay as ParamDef sets them.
ParamDef Single(ParamID id, const wchar_t* name, int type, int res, int defInt, float defFloat = 0.0f, int control = 0) {
  ParamDef d;
  d.id = id;
  d.internalName = name;
  d.type = type;
  d.displayNameRes = res;
  d.defaultInt = defInt;
  d.defaultFloat = defFloat;
  d.controlId = control;
  return d;
}

// Starts from Single with zero defaults and no control, then marks the parameter as a table. Only
// here do flags get a value, so a table's flags must come from one of the constants above.
ParamDef List(ParamID id, const wchar_t* name, int type, int flags, int res) {
  ParamDef d = Single(id, name, type, res, 0);
  d.isTab = true;
  d.flags = flags;
  return d;
}

ParamBlockDesc2 Build() {
  using namespace param;
  ParamBlockDesc2 desc;
  desc.id = kBlockId;
  desc.internalName = L"params";
  desc.flags = P_AUTO_CONSTRUCT | P_AUTO_UI;
  desc.dialogTemplate = kRolloutDialogTemplate;
  desc.rolloutTitle = kRolloutTitleString;
  // Position and id are not the same: TargetNames (20) comes before MorphMode (19), MapChannel
  // (22) before ReferenceMapChannel (21) and PaintBlurSteps (35) before PaintBlurMult (34). The
  // defaults of PaintBlur, PaintBlurSteps and PaintBlurMult equal those in BrushBlurSettings, and
  // DisplayPaint's equals the fallback in PaintMaskShown, so change them together.
  desc.params = {
      Single(ReferenceObject, L"ReferenceObject", TYPE_INODE, 7, 0, 0.0f, 1003),
      Single(CacheReference, L"CacheReference", TYPE_BOOL, 9, 1, 0.0f, 1004),
      List(MorphType, L"MorphType", TYPE_INT, kList, 20),
      List(UVDominance, L"UVDominance", TYPE_INT, kList, 21),
      List(TargetList, L"TargetList", TYPE_INODE, kList, 22),
      List(EnabledList, L"EnabledList", TYPE_INT, kList, 23),
      List(WeightList, L"WeightList", TYPE_FLOAT, kAnimList, 24),
      List(CachedList, L"CachedList", TYPE_INT, kList, 25),
      List(UsePreviousDeformation, L"UsePreviousDeformation", TYPE_INT, kList, 26),
      List(UseTargetSelection, L"UseTargetSelection", TYPE_INT, kList, 27),
      List(UseReferenceSelection, L"UseReferenceSelection", TYPE_INT, kList, 28),
      List(MinRange, L"MinRange", TYPE_FLOAT, kList, 30),
      List(MaxRange, L"MaxRange", TYPE_FLOAT, kList, 29),
      List(ReCacheSelectionEnable, L"ReCacheSelectionEnable", TYPE_INT, kList, 31),
      Single(ReCacheReferenceSelection, L"ReCacheReferenceSelection", TYPE_BOOL, 32, 0),
      List(UseMap, L"UseMap", TYPE_INT, kList, 33),
      List(WhichMap, L"WhichMap", TYPE_INT, kList, 34),
      List(WhichChannel, L"WhichChannel", TYPE_INT, kList, 35),
      Single(mode, L"mode", TYPE_INT, 0, 0),
      List(TargetNames, L"TargetNames", TYPE_STRING, kList, 35),
      List(MorphMode, L"MorphMode", TYPE_INT, kListNoTV, 36),
      List(MapChannel, L"MapChannel", TYPE_INT, kListNoTV, 37),
      Single(ReferenceMapChannel, L"ReferenceMapChannel", TYPE_INT, 38, 1),
      Single(StackMapChannel, L"StackMapChannel", TYPE_INT, 39, 1),
      Single(MorphUVDominance, L"MorphUVDominance", TYPE_INT, 39, 0),
      List(NumSubtargets, L"NumSubtargets", TYPE_INT, kListNoTV, 40),
      Single(DebugOn, L"DebugOn", TYPE_INT, 0, 0),
      Single(LockCaching, L"LockCaching", TYPE_INT, 43, 0),
      Single(InterpProgressive, L"InterpProgressive", TYPE_INT, 44, 0),
      List(ClampMap, L"ClampMap", TYPE_INT, kList, 45),
      Single(DisplayPaint, L"DisplayPaint", TYPE_INT, 46, 1),
      Single(DisplayPaintChannel, L"DisplayPaintChannel", TYPE_INT, 0, 0),
      Single(SurfaceAlgorithm, L"SurfaceAlgorithm", TYPE_INT, 0, 4),
      Single(PaintBlur, L"PaintBlur", TYPE_INT, 0, 0),
      Single(PaintBlurSteps, L"PaintBlurSteps", TYPE_INT, 0, 5),
      Single(PaintBlurMult, L"PaintBlurMult", TYPE_FLOAT, 0, 0, 0.2f),
      Single(AutoOpenUI, L"AutoOpenUI", TYPE_BOOL, 0, 0, 0.0f, 1005),
      Single(ColorPaintDisplay, L"ColorPaintDisplay", TYPE_INT, 0, 0),
      List(UseInterpolation, L"UseInterpolation", TYPE_INT, kList, 47),
      List(InterpolationType, L"InterpolationType", TYPE_INT, kList, 48),
      List(MaskTargetToBase, L"MaskTargetToBase", TYPE_INT, kList, 48),
      Single(DoMorphBlur, L"DoMorphBlur", TYPE_INT, 0, 0),
      Single(MorphBlurSteps, L"MorphBlurSteps", TYPE_INT, 0, 5),
      Single(MorphBlurMult, L"MorphBlurMult", TYPE_FLOAT, 0, 0, 0.2f),
      List(ProgressionCurve, L"ProgressionCurve", TYPE_FLOAT, kAnimList, 49),
      List(ProgressionMaskOffset, L"ProgressionMaskOffset", TYPE_FLOAT, kAnimList, 52),
      List(ProgressionMaskMultiplier, L"ProgressionMaskMultiplier", TYPE_FLOAT, kAnimList, 53),
      List(OutOfRangeProgressionHandling, L"OutOfRangeProgressionHandling", TYPE_INT, kList, 50),
      List(OutOfRangeWeightHandling, L"OutOfRangeWeightHandling", TYPE_INT, kList, 55),
      Single(Orthogonalize, L"Orthogonalize", TYPE_INT, 0, 1),
      List(UseStackSelection, L"UseStackSelection", TYPE_INT, kList, 51),
      Single(DoVertLimit, L"DoVertLimit", TYPE_INT, 54, 0),
      Single(DisplayReferenceTransforms, L"DisplayReferenceTransforms", TYPE_INT, 57, 0),
      Single(DisplayReferenceTransformsScale, L"DisplayReferenceTransformsScale", TYPE_FLOAT, 56, 0, 1.0f),
      Single(LimitDisplay, L"LimitDisplay", TYPE_INT, 59, 0),
      Single(LimitDisplayVertIndex, L"LimitDisplayVertIndex", TYPE_INT, 58, 1),
      Single(DisplayVertexVectors, L"DisplayVertexVectors", TYPE_INT, 60, 0),
      Single(PC2InterpolationType, L"PC2InterpolationType", TYPE_INT, 61, 0),
      Single(UpVector, L"UpVector", TYPE_INT, 0, 1),
      Single(DoWeightedNorms, L"DoWeightedNorms", TYPE_INT, 0, 1),
  };
  // Needs the finished list, because it looks up the entry's position by id instead of assuming
  // that the two agree. The accessor is a global object, so the stored pointer stays valid while
  // the program runs.
  desc.params[static_cast<size_t>(desc.IDtoIndex(CacheReference))].accessor = &kelvanePBAccessor;
  return desc;
}

}  // namespace

const ParamBlockDesc2& KelvaneParamDescription() {
  // A local static is initialised once, on the first call, and keeps its address. The modifier's
  // constructor passes that address to CreateParameterBlock2, so a temporary would not do.
  static const ParamBlockDesc2 desc = Build();
  return desc;
}
