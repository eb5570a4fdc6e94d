#pragma once
// Writing pictures: uncompressed 24-bit Windows bitmaps for the editor, PNG for previews.
#include <string>

#include "Picture.h"

// The bytes of an uncompressed 24-bit bottom-up Windows bitmap of the picture.
std::string BmpBytes(const Picture& picture);
// Both throw std::runtime_error when the file cannot be written.
void WriteBmp(const std::string& path, const Picture& picture);
void WritePng(const std::string& path, const Picture& picture);
