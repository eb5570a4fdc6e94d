#pragma once
// Windows bitmap files: uncompressed 24-bit pictures, rows bottom-up (top-down and 32-bit files are
// read too). Bytes are carried in std::string.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Bitmap.h"

class EBmpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws EBmpError for anything but a complete, uncompressed 24- or 32-bit file.
TBitmap ReadBmp(std::string_view bytes);
// A 24-bit bottom-up file of the bitmap's pixels.
std::string WriteBmp(const TBitmap& bitmap);
