// The modifier as the host sees it, composed from the functions of every layer. Installed
// when the library starts (LibraryStartup), before the host can create a modifier.
#include "plugin/kelvane_behaviour.h"

#include "display/frame_display.h"
#include "eval/modify_object.h"
#include "model/kelvane_behaviour.h"
#include "paint/paint_canvas.h"
#include "params/pb_accessor.h"
#include "plugin/cache_reference_set.h"
#include "plugin/kelvane_host_methods.h"
#include "script/kelvane_fp.h"

void InstallComposedKelvaneBehaviour() {
  KelvaneBehaviour behaviour;
  behaviour.modifyObject = ModifyKelvaneObject;
  behaviour.localValidity = KelvaneLocalValidity;
  behaviour.display = DisplayKelvane;
  behaviour.notifyRefChanged = KelvaneNotifyRefChanged;
  behaviour.beginEditParams = KelvaneBeginEditParams;
  behaviour.endEditParams = KelvaneEndEditParams;
  behaviour.refreshDataFeedback = KelvaneRefreshDataFeedback;
  behaviour.interfaceByNumber = KelvaneInterfaceByNumber;
  behaviour.interfaceById = KelvaneInterfaceById;
  InstallKelvaneBehaviour(behaviour);
  kelvanePBAccessor.onCacheReferenceSet = CacheReferenceSet;
}
