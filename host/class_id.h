#pragma once
// Class and super class identifiers of the host.
#include <cstdint>

using ULONG = uint32_t;
using SClass_ID = ULONG;

class Class_ID {
 public:
  constexpr Class_ID() = default;
  constexpr Class_ID(ULONG a, ULONG b) : a_(a), b_(b) {}
  constexpr ULONG PartA() const { return a_; }
  constexpr ULONG PartB() const { return b_; }
  constexpr bool operator==(const Class_ID& o) const { return a_ == o.a_ && b_ == o.b_; }

 private:
  ULONG a_ = 0xFFFFFFFF, b_ = 0xFFFFFFFF;
};

// Super classes.
inline constexpr SClass_ID BASENODE_CLASS_ID = 0x1;
inline constexpr SClass_ID GEN_DERIVOB_CLASS_ID = 0x2;
inline constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x10;
inline constexpr SClass_ID PARAMETER_BLOCK2_CLASS_ID = 0x82;
inline constexpr SClass_ID OSM_CLASS_ID = 0x810;
inline constexpr SClass_ID REF_TARGET_CLASS_ID = 0x900;

// Object classes of this host.
inline constexpr Class_ID defObjectClassID{0x0100, 0};    // anything deformable
inline constexpr Class_ID mapObjectClassID{0x0101, 0};    // anything with map channels
inline constexpr Class_ID triObjectClassID{0x0102, 0};    // triangle-mesh object
inline constexpr Class_ID polyObjectClassID{0x0103, 0};   // polygon-mesh object
inline constexpr Class_ID patchObjectClassID{0x0104, 0};  // patch-like object
inline constexpr Class_ID derivObjClassID{0x0105, 0};     // modifier stack holder
inline constexpr Class_ID nodeClassID{0x0106, 0};
inline constexpr Class_ID paramBlock2ClassID{0x0107, 0};
