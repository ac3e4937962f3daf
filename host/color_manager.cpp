/*
 * Holds one table of interface colours, its defaults listed in the order of the kColor numbers,
 * and checks the range on both reading and writing.
 */
#include "host/color_manager.h"

IColorManager::IColorManager()
    : colors_{RGB(68, 68, 68),   RGB(220, 220, 220), RGB(88, 88, 88),   RGB(230, 230, 230),
              RGB(86, 154, 212), RGB(255, 255, 255), RGB(125, 125, 125)} {}

COLORREF IColorManager::GetColor(ColorId id) const { return id >= 0 && id < kColorCount ? colors_[id] : RGB(0, 0, 0); }

void IColorManager::SetColor(ColorId id, COLORREF color) {
  if (id >= 0 && id < kColorCount) colors_[id] = color;
}

IColorManager* ColorMan() {
  static IColorManager manager;
  return &manager;
}
