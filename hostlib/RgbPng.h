#pragma once
// Writes pixels in the editor's colour layout (0x00BBGGRR, rows top to bottom) as an 8-bit RGB
// PNG. One writer for the command-line host and the picture tools.
#include <cstdint>
#include <cstdio>
#include <string>

// Returns false with libpng's message in error when encoding fails; the stream stays open.
bool WriteRgbPng(std::FILE* stream, int width, int height, const std::uint32_t* pixels,
                 std::string& error);

// Throws std::runtime_error naming the file.
void WriteRgbPngFile(const std::string& path, int width, int height, const std::uint32_t* pixels);
