#pragma once
// The host's colour manager: the interface colours by number, which the user may change.
#include <cstdint>

using COLORREF = uint32_t;
constexpr COLORREF RGB(int r, int g, int b) { return static_cast<COLORREF>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16); }

using ColorId = int;
inline constexpr ColorId kColorBackground = 0;
inline constexpr ColorId kColorText = 1;
inline constexpr ColorId kColorButtonFace = 2;
inline constexpr ColorId kColorButtonText = 3;
inline constexpr ColorId kColorHighlight = 4;  // checked buttons and active modes
inline constexpr ColorId kColorSelection = 5;
inline constexpr ColorId kColorViewport = 6;
inline constexpr ColorId kColorCount = 7;

class IColorManager {
 public:
  IColorManager();
  // The colour with the number; black for numbers outside 0 .. kColorCount - 1.
  COLORREF GetColor(ColorId id) const;
  // Changes a colour; numbers outside the table are ignored.
  void SetColor(ColorId id, COLORREF color);

 private:
  COLORREF colors_[kColorCount];
};

// The host's colour manager, one per process.
IColorManager* ColorMan();
