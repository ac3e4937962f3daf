#pragma once
// Installs the modifier's behaviour composed from the layers' functions (see
// model/kelvane_behaviour.h); LibraryStartup calls it.
void InstallComposedKelvaneBehaviour();
