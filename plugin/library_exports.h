#pragma once
// The library's entry points, exported from the loadable module with C names.
#include "host/class_desc.h"

#define KELVANE_EXPORT extern "C" __attribute__((visibility("default")))

// String-table entry 1.
KELVANE_EXPORT const wchar_t* LibDescription();
// 1: the modifier is the library's only class.
KELVANE_EXPORT int LibNumberClasses();
// The modifier's class descriptor for 0, nullptr for any other number.
KELVANE_EXPORT ClassDesc* LibClassDesc(int i);
// The SDK version the library is built for (HOST_SDK_VERSION, 0x3A982800).
KELVANE_EXPORT ULONG LibVersion();

// The library's start-up: stores the module handle, and the first time initialises the
// common controls. It runs when the library is loaded (the module) or the program starts
// (linked in); running it again changes nothing but the handle.
void LibraryStartup();
