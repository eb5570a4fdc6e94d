#pragma once
// The library's entry points as a host sees them: one function pointer per export, all resolved
// by name when the table is made, so that a library lacking one is refused at once.
#include <cstdint>

#include "hostlib/LoadedLibrary.h"
#include "plugin/ExportList.h"

struct THostExports {
#define QUORVEL_EXPORT_POINTER(ordinal, result, name, arguments) \
  result(QUORVEL_STDCALL* name) arguments = nullptr;
  QUORVEL_EXPORT_LIST(QUORVEL_EXPORT_POINTER)
#undef QUORVEL_EXPORT_POINTER

  using TText = decltype(EffectName);
  using TClsid = decltype(EffectCLSID);
  using TOnEffect = decltype(FreeEffect);
  using TOnFormat = decltype(SetInputFormat);

  // Throws std::runtime_error naming the first missing export.
  explicit THostExports(const TLoadedLibrary& library) {
#define QUORVEL_RESOLVE_EXPORT(ordinal, result, name, arguments) \
  name = library.Get<decltype(name)>("Delphi" #name);
    QUORVEL_EXPORT_LIST(QUORVEL_RESOLVE_EXPORT)
#undef QUORVEL_RESOLVE_EXPORT
  }
};
