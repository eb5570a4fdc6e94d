#pragma once
// Writes 0x00BBGGRR pixels (the editor's colour layout) as an 8-bit RGB PNG, through a
// temporary file renamed into place.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace quorvel {

struct TPixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Data;  // rows top to bottom
};

// Throws TUsageError naming the file.
void WritePng(const std::filesystem::path& path, const TPixels& pixels);

}  // namespace quorvel
