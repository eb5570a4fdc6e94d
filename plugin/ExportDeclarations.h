#pragma once
// The entry points declared from the one list, for the library that defines them and for programs
// that link its sources (the fuzzer). A definition that strays from its line does not compile.
#include "plugin/ExportList.h"

#if defined(_WIN32)
#define QUORVEL_EXPORT  // named with their ordinals by the module-definition file
#else
#define QUORVEL_EXPORT __attribute__((visibility("default")))
#endif

#define QUORVEL_DECLARE_EXPORT(ordinal, result, name, arguments) \
  QUORVEL_EXPORT result QUORVEL_STDCALL Delphi##name arguments;

extern "C" {
QUORVEL_EXPORT_LIST(QUORVEL_DECLARE_EXPORT)
}

#undef QUORVEL_DECLARE_EXPORT
