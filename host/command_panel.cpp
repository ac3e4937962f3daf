/*
 * Hands the modify page from one object to the next, ending the old edit before the new one
 * begins.
 */
#include "host/command_panel.h"

#include "host/scene.h"

void CommandPanel::Edit(Animatable* obj) {
  if (obj == editing_) return;
  Animatable* previous = editing_;
  // Null during EndEditParams, so a Close made from inside it returns at once.
  editing_ = nullptr;
  if (previous) previous->EndEditParams(GetCOREInterface(), 0, obj);
  editing_ = obj;
  if (obj) obj->BeginEditParams(GetCOREInterface(), 0, previous);
}

CommandPanel& TheCommandPanel() {
  static CommandPanel panel;
  return panel;
}
