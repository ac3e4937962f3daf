/*
 * Creates the module's script interface on the first request and keeps it in the module, so later
 * requests return the same object; unknown IDs give null.
 */
#include "params/param_ids.h"
#include "script/kelvane_fp.h"

KelvaneFP& PublishedInterfaceOf(kelvane& mod) {
  if (!mod.publishedInterface) mod.publishedInterface = std::make_unique<KelvaneFP>(mod);
  return static_cast<KelvaneFP&>(*mod.publishedInterface);
}

FPMixinInterface* KelvaneInterfaceById(kelvane& mod, Interface_ID id) {
  if (id == KELVANE_FP_INTERFACE_ID) return &PublishedInterfaceOf(mod);
  return nullptr;
}

Tracer KelvaneFP::Trace() const { return Tracer(mod_.pblock2 && mod_.pblock2->GetInt(param::DebugOn) == 1); }
