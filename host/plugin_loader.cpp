/*
 * Opens a module with dlopen, resolves its four entry points and checks its SDK version before
 * handing out the library object. The destructor closes the module, so the handle lives as long as
 * that object.
 */
#include "host/plugin_loader.h"

#include <dlfcn.h>

#include <cstdio>

namespace {
template <typename Fn>
bool Lookup(void* handle, const char* name, Fn& fn, std::string* error) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  if (!fn && error) *error = std::string("the library does not export ") + name;
  return fn != nullptr;
}
}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) {
      // Reading dlerror clears its message, so it is called once and the result kept.
      const char* reason = dlerror();
      *error = reason ? reason : "cannot open " + path;
    }
    return nullptr;
  }
  std::unique_ptr<PluginLibrary> lib(new PluginLibrary());
  // From here the object owns the handle, and the early returns below close the module through its
  // destructor.
  lib->handle_ = handle;
  lib->path_ = path;
  if (!Lookup(handle, "LibDescription", lib->description_, error) ||
      !Lookup(handle, "LibNumberClasses", lib->numClasses_, error) || !Lookup(handle, "LibClassDesc", lib->classDesc_, error) ||
      !Lookup(handle, "LibVersion", lib->version_, error))
    return nullptr;
  const ULONG version = lib->version_();
  // The low 8 bits are shifted out of the comparison: revision 3 of interface 40 passes, interface
  // 41 does not.
  if (!SdkVersionCompatible(version)) {
    if (error) {
      char text[128];
      std::snprintf(text, sizeof text, "the library was built for SDK version 0x%08X, this host is 0x%08X",
                    static_cast<unsigned>(version), static_cast<unsigned>(HOST_SDK_VERSION));
      *error = text;
    }
    return nullptr;
  }
  return lib;
}

PluginLibrary::~PluginLibrary() {
  if (handle_) dlclose(handle_);
}

ClassDesc* PluginLibrary::GetClassDesc(int i) const { return i >= 0 && i < NumClasses() ? classDesc_(i) : nullptr; }
