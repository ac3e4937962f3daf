/*
 * Gives the parameter description and the code that reads values one shared set of numbers. The
 * ids run from 0 to 59 without gaps or repeats, and a new parameter needs an unused id here as
 * well as an entry in Build. They are not list positions: three neighbouring pairs are stored the
 * other way round in the description, so converting takes IDtoIndex.
 */
#pragma once
// Ids of the modifier's parameters, named by their internal names.
#include "host/param_block.h"

namespace param {
// Numbers the block, not a parameter, so sharing 0 with ReferenceObject is no clash.
inline constexpr BlockID kBlockId = 0;

inline constexpr ParamID ReferenceObject = 0;
// Build attaches kelvanePBAccessor to this id, so setting it triggers more than a stored value.
inline constexpr ParamID CacheReference = 1;
inline constexpr ParamID MorphType = 2;
inline constexpr ParamID UVDominance = 3;
inline constexpr ParamID TargetList = 4;
inline constexpr ParamID EnabledList = 5;
inline constexpr ParamID WeightList = 6;
inline constexpr ParamID CachedList = 7;
inline constexpr ParamID UsePreviousDeformation = 8;
inline constexpr ParamID UseTargetSelection = 9;
inline constexpr ParamID UseReferenceSelection = 10;
inline constexpr ParamID MinRange = 11;
inline constexpr ParamID MaxRange = 12;
inline constexpr ParamID ReCacheSelectionEnable = 13;
inline constexpr ParamID ReCacheReferenceSelection = 14;
inline constexpr ParamID UseMap = 15;
inline constexpr ParamID WhichMap = 16;
inline constexpr ParamID WhichChannel = 17;
inline constexpr ParamID mode = 18;
// Swapped with TargetNames in the description: counted from 0, id 19 is at position 20 and id 20
// at position 19.
inline constexpr ParamID MorphMode = 19;
inline constexpr ParamID TargetNames = 20;
// Swapped with MapChannel there: id 21 is at position 22.
inline constexpr ParamID ReferenceMapChannel = 21;
inline constexpr ParamID MapChannel = 22;
inline constexpr ParamID StackMapChannel = 23;
inline constexpr ParamID MorphUVDominance = 24;
inline constexpr ParamID NumSubtargets = 25;
// Session tracing is on only for the value 1.
inline constexpr ParamID DebugOn = 26;
inline constexpr ParamID LockCaching = 27;
inline constexpr ParamID InterpProgressive = 28;
inline constexpr ParamID ClampMap = 29;
inline constexpr ParamID DisplayPaint = 30;
inline constexpr ParamID DisplayPaintChannel = 31;
inline constexpr ParamID SurfaceAlgorithm = 32;
inline constexpr ParamID PaintBlur = 33;
// Swapped with PaintBlurSteps there: id 34 is at position 35.
inline constexpr ParamID PaintBlurMult = 34;
inline constexpr ParamID PaintBlurSteps = 35;
inline constexpr ParamID AutoOpenUI = 36;
// 1 selects the colour ramp, other values grey.
inline constexpr ParamID ColorPaintDisplay = 37;
inline constexpr ParamID UseInterpolation = 38;
inline constexpr ParamID InterpolationType = 39;
inline constexpr ParamID MaskTargetToBase = 40;
inline constexpr ParamID DoMorphBlur = 41;
inline constexpr ParamID MorphBlurSteps = 42;
inline constexpr ParamID MorphBlurMult = 43;
inline constexpr ParamID ProgressionCurve = 44;
inline constexpr ParamID ProgressionMaskOffset = 45;
inline constexpr ParamID ProgressionMaskMultiplier = 46;
inline constexpr ParamID OutOfRangeProgressionHandling = 47;
inline constexpr ParamID OutOfRangeWeightHandling = 48;
inline constexpr ParamID Orthogonalize = 49;
inline constexpr ParamID UseStackSelection = 50;
inline constexpr ParamID DoVertLimit = 51;
inline constexpr ParamID DisplayReferenceTransforms = 52;
inline constexpr ParamID DisplayReferenceTransformsScale = 53;
inline constexpr ParamID LimitDisplay = 54;
inline constexpr ParamID LimitDisplayVertIndex = 55;
inline constexpr ParamID DisplayVertexVectors = 56;
inline constexpr ParamID PC2InterpolationType = 57;
inline constexpr ParamID UpVector = 58;
inline constexpr ParamID DoWeightedNorms = 59;
}  // namespace param
