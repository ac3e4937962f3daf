/*
 * Finds dialog templates by id and copies string-table text into the caller's fixed-size buffer.
 */
#include "host/module_resources.h"

#include <algorithm>
#include <cwchar>

const DialogTemplate* ModuleResources::FindDialog(int id) const {
  for (const DialogTemplate& d : dialogs)
    if (d.id == id) return &d;
  return nullptr;
}

int LoadString(HINSTANCE module, int id, wchar_t* buffer, int size) {
  if (!module || !buffer || size < 1) return 0;
  const wchar_t* text = module->strings.Find(id);
  if (!text) return 0;
  // One slot is kept for the terminator: size 4 copies at most 3 characters.
  const size_t n = std::min(std::wcslen(text), static_cast<size_t>(size - 1));
  std::wmemcpy(buffer, text, n);
  buffer[n] = L'\0';
  return static_cast<int>(n);
}
