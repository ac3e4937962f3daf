#pragma once
// Chunk ids of the modifier's scene stream and of an instance's local-data stream.
#include "host/chunk_framing.h"

namespace scene_chunk {

// Top level of the modifier's stream.
inline constexpr USHORT kFullVertexCount = 0x1040;
inline constexpr USHORT kChannelCount = 0x1050;
inline constexpr USHORT kNumTargetRefs = 0x1140;
inline constexpr USHORT kTargetRefCounts = 0x1150;
inline constexpr USHORT kEdgeWeightCount = 0x1155;
inline constexpr USHORT kEdgeWeightA1 = 0x1160;
inline constexpr USHORT kEdgeWeightA2 = 0x1170;
inline constexpr USHORT kEdgeWeightB2 = 0x1180;
inline constexpr USHORT kEdgeWeightB1 = 0x1190;
inline constexpr USHORT kVertLimitCount = 0x1200;
inline constexpr USHORT kVertLimitArray = 0x1210;
inline constexpr USHORT kFaceListCount = 0x1220;
inline constexpr USHORT kFaceList = 0x1230;
inline constexpr USHORT kChannelBase = 0x4000;  // + channel position

// Inside a channel chunk.
inline constexpr USHORT kProgTargetCount = 0x2110;
inline constexpr USHORT kChannelName = 0x2120;
inline constexpr USHORT kHermiteTension = 0x2130;
inline constexpr USHORT kHermiteBias = 0x2140;
inline constexpr USHORT kMaskThroughProg = 0x2150;
inline constexpr USHORT kTargetBase = 0x8000;  // + target position

// Inside a target chunk; every id is the base plus the target's position t.
inline constexpr USHORT kTargetName = 0x6001;
inline constexpr USHORT kCachedVertexCount = 0x6010;
inline constexpr USHORT kIsEnabled = 0x6015;
inline constexpr USHORT kReferenceCache = 0x6020;
inline constexpr USHORT kUDominantTransforms = 0x6030;
inline constexpr USHORT kVDominantTransforms = 0x6040;
inline constexpr USHORT kSelectionWeights = 0x6050;
inline constexpr USHORT kProgTargetOffset = 0x6060;
inline constexpr USHORT kProgTargetMultiplier = 0x6070;
inline constexpr USHORT kLocalUsePaint = 0x6080;
inline constexpr USHORT kPaintMask = 0x6090;
inline constexpr USHORT kPaintMaskVertexCount = 0x6100;
inline constexpr USHORT kCacheMe = 0x6110;
inline constexpr USHORT kUsePC2 = 0x6120;
inline constexpr USHORT kPC2FileName = 0x6130;
inline constexpr USHORT kDoPreloadPC2 = 0x6140;
inline constexpr USHORT kEquivalenceReserved = 0x6150;
inline constexpr USHORT kTargetIndexEquivalenceCount = 0x6155;
inline constexpr USHORT kUseTargetIndexEquivalences = 0x6160;
inline constexpr USHORT kTargetIndexEquivalences = 0x6170;
inline constexpr USHORT kUpEdgeVertex = 0x6180;
inline constexpr USHORT kUpEdgeNeighbour = 0x6190;

// Local-data stream of one instance's reference record.
inline constexpr USHORT kLocalVertexCount = 0x1000;
inline constexpr USHORT kLocalReferenceCache = 0x1010;
inline constexpr USHORT kLocalUDominantTransforms = 0x1020;
inline constexpr USHORT kLocalVDominantTransforms = 0x1030;
inline constexpr USHORT kLocalSelectionWeights = 0x1120;

// The id of a chunk numbered from base (16-bit ids wrap).
constexpr USHORT Offset(USHORT base, int position) { return static_cast<USHORT>(base + position); }

}  // namespace scene_chunk
