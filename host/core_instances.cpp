// The classes the core interface creates from its own supply.
#include "host/painter.h"
#include "host/scene.h"

Animatable* Interface::CreateInstance(SClass_ID superID, const Class_ID& classID) {
  if (painterInstalled_ && superID == PAINTER_SUPER_CLASS_ID && classID == PAINTERINTERFACE_CLASS_ID) return &ThePainter();
  return nullptr;
}
