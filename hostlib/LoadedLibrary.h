#pragma once
// Loads the plug-in library by path at run time, as a plug-in host does, and resolves exports.
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

class TLoadedLibrary {
 public:
  explicit TLoadedLibrary(const std::string& path) {
#if defined(_WIN32)
    FHandle = LoadLibraryA(path.c_str());
    if (FHandle == nullptr) {
      throw std::runtime_error("cannot load " + path + " (error " + std::to_string(GetLastError()) +
                               ")");
    }
#else
    FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) throw std::runtime_error(dlerror());
#endif
  }
  ~TLoadedLibrary() {
#if defined(_WIN32)
    FreeLibrary(FHandle);
#else
    dlclose(FHandle);
#endif
  }
  TLoadedLibrary(const TLoadedLibrary&) = delete;
  TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

  // nullptr when the library has no such export.
  void* Symbol(const char* name) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(FHandle, name));
#else
    return dlsym(FHandle, name);
#endif
  }

#if defined(_WIN32)
  void* SymbolByOrdinal(int ordinal) const {
    return reinterpret_cast<void*>(GetProcAddress(FHandle, MAKEINTRESOURCEA(ordinal)));
  }
  HMODULE Handle() const { return FHandle; }
#endif

  // The export as a typed function pointer; throws when it is missing.
  template <typename Function>
  Function Get(const char* name) const {
    void* address = Symbol(name);
    if (address == nullptr) throw std::runtime_error(std::string("missing export ") + name);
    return reinterpret_cast<Function>(address);
  }

 private:
#if defined(_WIN32)
  HMODULE FHandle;
#else
  void* FHandle;
#endif
};
