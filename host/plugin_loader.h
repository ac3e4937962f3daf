#pragma once
// Plug-in libraries. A plug-in is a loadable module that exports four C functions:
//   const wchar_t* LibDescription();  int LibNumberClasses();
//   ClassDesc* LibClassDesc(int i);   ULONG LibVersion();
// The loader opens the module, looks the four up and accepts the module only when the SDK
// version it was built for has this host's release and interface numbers. The module
// reaches the host's services through the process that loads it, which therefore exports
// them (the host's executables link the whole host layer and export its symbols).
#include <memory>
#include <string>

#include "host/class_desc.h"

constexpr ULONG MakeSdkVersion(ULONG release, ULONG api, ULONG revision) { return (release << 16) | (api << 8) | revision; }
// Release 15000, interface 40, revision 0.
inline constexpr ULONG HOST_SDK_VERSION = MakeSdkVersion(15000, 40, 0);

// Release and interface agree; the revision may differ.
constexpr bool SdkVersionCompatible(ULONG version) { return (version >> 8) == (HOST_SDK_VERSION >> 8); }

using LibDescriptionFn = const wchar_t* (*)();
using LibNumberClassesFn = int (*)();
using LibClassDescFn = ClassDesc* (*)(int);
using LibVersionFn = ULONG (*)();

class PluginLibrary {
 public:
  // Opens the module at path (symbols bound at once, kept local to the module). On any
  // failure returns nullptr with a one-line reason in *error: the module cannot be opened,
  // an entry point is missing, or the version does not fit.
  static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string* error);
  // Closes the module. Every object its classes created must be deleted before.
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& Path() const { return path_; }
  const wchar_t* Description() const { return description_(); }
  int NumClasses() const { return numClasses_(); }
  ULONG Version() const { return version_(); }
  // The class descriptor i, or nullptr outside 0 .. NumClasses() - 1 or when the library
  // has none for i.
  ClassDesc* GetClassDesc(int i) const;

 private:
  PluginLibrary() = default;
  void* handle_ = nullptr;
  std::string path_;
  LibDescriptionFn description_ = nullptr;
  LibNumberClassesFn numClasses_ = nullptr;
  LibClassDescFn classDesc_ = nullptr;
  LibVersionFn version_ = nullptr;
};
