// The library's export table: exactly the 23 names, and on Windows their ordinals.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "hostlib/ExportTable.h"
#include "hostlib/LoadedLibrary.h"

#if !defined(_WIN32)
#include <elf.h>

#include <fstream>
#include <iterator>
#include <vector>
#endif

namespace {

// Turns the table into a map keyed by name, so comparisons do not depend on the order in which a
// library lists its exports. Both platform branches use it as their expected value.
std::map<std::string, int> ExpectedNames() {
  std::map<std::string, int> names;
  for (const auto& entry : ExportTable) names.emplace(entry.Name, entry.Ordinal);
  return names;
}

#if defined(_WIN32)

// Name -> ordinal as the loaded module's export directory lists them.
std::map<std::string, int> ExportDirectory(HMODULE module, std::string& moduleName,
                                           DWORD& functionCount) {
  // A module handle is the address at which the module is mapped, so the relative addresses in its
  // headers become pointers by adding this base.
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* nameRvas = reinterpret_cast<const DWORD*>(base + dir->AddressOfNames);
  // Runs parallel to nameRvas: entry i holds the index of name i in the function table, not its
  // ordinal. Adding the directory's Base gives the ordinal, so with a Base of 1, index 0 is
  // ordinal 1.
  const auto* nameOrdinals = reinterpret_cast<const WORD*>(base + dir->AddressOfNameOrdinals);
  moduleName = reinterpret_cast<const char*>(base + dir->Name);
  // Counts function table slots, including those without a name. Comparing it with the table size
  // reveals an export by ordinal alone, or a gap, which the name map cannot show.
  functionCount = dir->NumberOfFunctions;
  std::map<std::string, int> names;
  for (DWORD i = 0; i < dir->NumberOfNames; ++i) {
    names.emplace(reinterpret_cast<const char*>(base + nameRvas[i]),
                  static_cast<int>(dir->Base + nameOrdinals[i]));
  }
  return names;
}

TEST(ExportTableTest, DirectoryHoldsExactlyTheNamesWithTheirOrdinals) {
  const TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
  std::string moduleName;
  DWORD functionCount = 0;
  EXPECT_EQ(ExportDirectory(library.Handle(), moduleName, functionCount), ExpectedNames());
  EXPECT_EQ(functionCount, ExportTable.size());
  EXPECT_EQ(moduleName, "QuorvelX.dll");
}

TEST(ExportTableTest, ByOrdinalResolvesToTheSameEntryAsByName) {
  const TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
  for (const auto& entry : ExportTable) {
    const std::string name(entry.Name);
    void* byName = library.Symbol(name.c_str());
    EXPECT_NE(byName, nullptr) << name;
    EXPECT_EQ(library.SymbolByOrdinal(entry.Ordinal), byName) << name;
  }
  // One past the last ordinal must resolve to nothing.
  EXPECT_EQ(library.SymbolByOrdinal(24), nullptr);
}

#else

// The defined global symbols of the shared object's dynamic symbol table.
std::map<std::string, int> DynamicSymbols(const std::string& path) {
  // Reads the file from disk instead of the loaded image, because section headers need not be
  // mapped into memory.
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> image{std::istreambuf_iterator<char>(file), {}};
  Elf64_Ehdr header;
  std::memcpy(&header, image.data(), sizeof header);
  // Copies the header out with memcpy, since an offset in a char buffer need not be aligned for
  // the structure.
  const auto section = [&](std::size_t i) {
    Elf64_Shdr s;
    std::memcpy(&s, image.data() + header.e_shoff + i * header.e_shentsize, sizeof s);
    return s;
  };
  std::map<std::string, int> names;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    // For a dynamic symbol section, sh_link is the index of the string table that its name offsets
    // refer to.
    const Elf64_Shdr strings = section(symbols.sh_link);
    for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + symbols.sh_offset + k * sizeof sym, sizeof sym);
      const int binding = ELF64_ST_BIND(sym.st_info);
      // Undefined entries are the library's imports, and local ones cannot be linked against, so
      // neither counts as an export.
      if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      // ELF symbols have no ordinals. The value is 0 here, and the test sets the expected ordinals
      // to 0 as well, so the comparison is by name.
      names.emplace(image.data() + strings.sh_offset + sym.st_name, 0);
    }
  }
  return names;
}

TEST(ExportTableTest, SharedObjectDefinesExactlyTheNames) {
  std::map<std::string, int> expected = ExpectedNames();
  for (auto& [name, ordinal] : expected) ordinal = 0;
  EXPECT_EQ(DynamicSymbols(QUORVEL_LIBRARY_PATH), expected);
}

TEST(ExportTableTest, EveryNameResolves) {
  const TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
  for (const auto& entry : ExportTable) {
    EXPECT_NE(library.Symbol(std::string(entry.Name).c_str()), nullptr) << entry.Name;
  }
}

#endif

}  // namespace
