#pragma once
// Dialog template 101: the modifier's rollout in the command panel.
#include "host/dialog_template.h"

inline constexpr int IDC_OPEN_UI = 1023;          // custom button "Open UI"
inline constexpr int IDC_AUTO_OPEN_UI = 1005;     // check box, AutoOpenUI
inline constexpr int IDC_PICK_REFERENCE = 1003;   // the pick button, ReferenceObject
inline constexpr int IDC_CACHE_REFERENCE = 1004;  // check box, CacheReference
inline constexpr int IDC_UPDATE = 1011;           // custom button "Update"
inline constexpr int IDC_CHANNEL_COUNT = 1024;
inline constexpr int IDC_TARGET_COUNT = 1025;
inline constexpr int IDC_VERTEX_COUNT = 1026;
inline constexpr int IDC_CACHING_STATUS = 1027;  // keeps its template text
inline constexpr int IDC_ABOUT = 1016;           // custom button "About (website)"

const DialogTemplate& RolloutTemplate();
