/*
 * Builds the library's table of texts on first use and keeps the module handle through which the
 * same ids are loaded as string resources. LibraryStrings serves the table assembled in code,
 * while GetString asks the module's resources and so needs SetModuleHandle to have run first. The
 * two paths share ids but no storage, so a changed text has to be changed in both.
 */
#include "model/string_resources.h"

namespace {

StringTable Build() {
  StringTable t;
  t.Add(IDS_LIBDESCRIPTION, L"Kelvane surface-space morph modifier");
  t.Add(IDS_CATEGORY, L"TolvernPlugins");
  t.Add(IDS_CLASS_NAME, L"Kelvane");
  t.Add(IDS_PARAMS, L"Kelvane v0.1");
  t.Add(IDS_REFERENCE_OBJECT, L"DeformedTarget");
  t.Add(IDS_CACHE_REFERENCE, L"Auto Update");
  t.Add(IDS_AXIS_OFFSET, L"Axis Offset");
  const wchar_t* names[] = {
      L"MorphType",
      L"UVDominance",
      L"Targets",
      L"IsEnabled",
      L"TargetWeight",
      L"IsCached",  // 20-25
      L"UsePreviousDeformation",
      L"UseTargetSelection",
      L"UseTargetSoftSelection",
      L"MaxRange",  // 26-29
      L"MinRange",
      L"ReCacheSelection",
      L"ReCacheReferenceSelection",
      L"UseMap",
      L"WhichMap",  // 30-34
      L"WhichChannel",
      L"MorphMode",
      L"MapChannels",
      L"ReferenceMapChannel",
      L"StackMapChannel",  // 35-39
      L"NumSubtargets",
      L"Vacant",
      L"NoTargets",
      L"LockCaching",
      L"InterpolateProgressive",  // 40-44
      L"ClampMap",
      L"DisplayPaint",
      L"UseInterpolation",
      L"InterpolationType",
      L"Progression Curve",  // 45-49
      L"OutOfRangeProgressionHandling",
      L"UseStackSelection",
      L"ProgressionMaskOffset",  // 50-52
      L"ProgressionMaskMultiplier",
      L"DoVertexLimit",
      L"OutOfRangeWeightHandling",  // 53-55
      L"DisplayReferenceTransformsScale",
      L"DisplayReferenceTransforms",
      L"LimitDisplayVertIndex",  // 56-58
      L"LimitDisplay",
      L"DisplayVertexVectors",
      L"PC2InterpolationType",  // 59-61
  };
  // Ids follow from position alone: MorphType gets 20, Vacant lands on 41 and NoTargets on 42,
  // which is what IDS_VACANT and IDS_NO_TARGETS expect. A name inserted in the middle shifts the
  // ids of those after it.
  int id = 20;
  for (const wchar_t* name : names) t.Add(id++, name);
  return t;
}

}  // namespace

const StringTable& LibraryStrings() {
  static const StringTable table = Build();
  return table;
}

namespace {
HINSTANCE g_module = nullptr;
}  // namespace

HINSTANCE ModuleHandle() { return g_module; }
void SetModuleHandle(HINSTANCE module) { g_module = module; }

const wchar_t* GetString(int id) {
  static wchar_t buffer[512];
  // LoadString returns the number of characters copied, so an empty entry also yields nullptr, and
  // a longer text is cut to 511 characters plus the terminator.
  return LoadString(g_module, id, buffer, 512) > 0 ? buffer : nullptr;
}
