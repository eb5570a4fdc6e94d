#pragma once
// The library's exports by ordinal and name, as a host expects to find them in the export table.
#include <array>
#include <string_view>

#include "plugin/ExportList.h"

struct TExportEntry {
  int Ordinal;
  std::string_view Name;
};

#define QUORVEL_EXPORT_ENTRY(ordinal, result, name, arguments) \
  TExportEntry{ordinal, "Delphi" #name},
inline constexpr std::array ExportTable{QUORVEL_EXPORT_LIST(QUORVEL_EXPORT_ENTRY)};
#undef QUORVEL_EXPORT_ENTRY
