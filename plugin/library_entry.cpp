// The library's start-up, its module resources and its exported entry points.
#include "host/plugin_loader.h"
#include "model/string_resources.h"
#include "plugin/kelvane_behaviour.h"
#include "plugin/kelvane_class_desc.h"
#include "plugin/library_exports.h"
#include "plugin/rollout_template.h"

namespace {

const ModuleResources& Resources() {
  static const ModuleResources resources{LibraryStrings(), {RolloutTemplate()}};
  return resources;
}

bool g_commonControlsReady = false;

// Runs when the module is loaded, or at program start when the library is linked in.
const bool g_started = (LibraryStartup(), true);

}  // namespace

void LibraryStartup() {
  InstallComposedKelvaneBehaviour();
  SetModuleHandle(&Resources());
  if (!g_commonControlsReady) {
    InitCommonControls();
    g_commonControlsReady = true;
  }
}

const wchar_t* LibDescription() { return GetString(IDS_LIBDESCRIPTION); }

int LibNumberClasses() { return 1; }

ClassDesc* LibClassDesc(int i) { return i == 0 ? GetKelvaneDesc() : nullptr; }

ULONG LibVersion() { return HOST_SDK_VERSION; }
