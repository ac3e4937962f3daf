#pragma once
// The library's string table (language 1033).
#include "host/module_resources.h"
#include "host/string_table.h"

inline constexpr int IDS_LIBDESCRIPTION = 1;
inline constexpr int IDS_CATEGORY = 2;
inline constexpr int IDS_CLASS_NAME = 3;
inline constexpr int IDS_PARAMS = 4;
inline constexpr int IDS_REFERENCE_OBJECT = 7;
inline constexpr int IDS_CACHE_REFERENCE = 9;
inline constexpr int IDS_AXIS_OFFSET = 16;
inline constexpr int IDS_VACANT = 41;
inline constexpr int IDS_NO_TARGETS = 42;

// The texts of the library's string table (its module resources hold a copy).
const StringTable& LibraryStrings();

// The library's module handle, for its string and dialog resources; set by the library's
// start-up, nullptr before.
HINSTANCE ModuleHandle();
void SetModuleHandle(HINSTANCE module);

// Loads entry id of the module's string table into one static buffer of 512 wide
// characters and returns it, or nullptr when the module handle is not set or the entry
// does not exist. Each call overwrites the buffer: copy the text at once.
const wchar_t* GetString(int id);
