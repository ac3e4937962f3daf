#pragma once
// A library's resources: its string table and its dialog templates. The module handle a
// library keeps for its resources points at them.
#include <vector>

#include "host/dialog_template.h"
#include "host/string_table.h"

struct ModuleResources {
  StringTable strings;
  std::vector<DialogTemplate> dialogs;

  // nullptr when the library has no dialog template with the id.
  const DialogTemplate* FindDialog(int id) const;
};

using HINSTANCE = const ModuleResources*;

// Copies string-table entry id of the module into buffer, cut to size - 1 characters and
// always terminated, and returns the number of characters copied. Returns 0 (and leaves
// buffer alone) when the handle is null, the entry does not exist or size is below 1.
int LoadString(HINSTANCE module, int id, wchar_t* buffer, int size);
