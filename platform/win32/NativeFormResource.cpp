// Form descriptions as RCDATA resources of the module that holds this code (the library or a
// test program), as the packing step of the build writes them.
#include <windows.h>

#include <string>

#include "platform/FormResource.h"

namespace {

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

}  // namespace

std::string_view FindNativeFormResource(std::string_view name) {
  const HMODULE module = ThisModule();
  const std::string key(name);
  HRSRC found = FindResourceA(module, key.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!found) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const char*>(data), static_cast<std::size_t>(SizeofResource(module, found))};
}
