/*
 * Wraps custom-button controls in heap-allocated interface objects; releasing one leaves its
 * control in place.
 */
#include "host/cust_button.h"

ICustButton* GetICustButton(HWND control) {
  if (!control || control->Kind() != ControlKind::CustomButton) return nullptr;
  return new ICustButton(control);
}

void ReleaseICustButton(ICustButton* button) { delete button; }
