/*
 * Repacks 32-bit pixels into three-byte RGB rows and has libpng encode them to an open stream.
 * Errors inside libpng jump back to Encode, which returns false, and the text kept in TPngWrite
 * reaches the caller as a string or, from the file version, as an exception.
 */
#include "hostlib/RgbPng.h"

#include <png.h>

#include <csetjmp>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct TPngWrite {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  char Message[256] = "";
  // Also runs after a failed creation, as libpng accepts null pointers here.
  ~TPngWrite() { png_destroy_write_struct(&Png, &Info); }
};

// libpng reports errors by a long jump back into Encode; the message is kept for the caller.
void OnPngError(png_structp png, png_const_charp message) {
  // The error pointer is the TPngWrite given when the write struct was created.
  auto* write = static_cast<TPngWrite*>(png_get_error_ptr(png));
  std::snprintf(write->Message, sizeof write->Message, "%s", message);
  // libpng requires that an error handler never return.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Kept apart from anything with a destructor, as a long jump skips destructors.
bool Encode(TPngWrite& write, std::FILE* stream, int width, int height, png_bytepp rows) {
  // setjmp returns 0 when first called and 1 when OnPngError jumps back, so everything below runs
  // under this one exit.
  if (setjmp(png_jmpbuf(write.Png)) != 0) return false;
  png_init_io(write.Png, stream);
  png_set_IHDR(write.Png, write.Info, static_cast<png_uint_32>(width),
               static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(write.Png, write.Info);
  png_write_image(write.Png, rows);
  png_write_end(write.Png, nullptr);
  return true;
}

}  // namespace

bool WriteRgbPng(std::FILE* stream, int width, int height, const std::uint32_t* pixels,
                 std::string& error) {
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<png_byte> bytes(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = pixels[i];
    // The lowest byte is red: 0x00112233 becomes the bytes 33, 22, 11.
    bytes[i * 3 + 0] = static_cast<png_byte>(c & 0xFF);
    bytes[i * 3 + 1] = static_cast<png_byte>((c >> 8) & 0xFF);
    bytes[i * 3 + 2] = static_cast<png_byte>((c >> 16) & 0xFF);
  }
  // These point into bytes, so both vectors must outlive the Encode call.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = bytes.data() + std::size_t(y) * width * 3;

  TPngWrite write;
  write.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, OnPngError, OnPngWarning);
  write.Info = write.Png != nullptr ? png_create_info_struct(write.Png) : nullptr;
  // One test covers both failures, since Info stays null when Png could not be created.
  if (write.Info == nullptr) {
    error = "out of memory";
    return false;
  }
  if (!Encode(write, stream, width, height, rows.data())) {
    error = write.Message;
    return false;
  }
  return true;
}

void WriteRgbPngFile(const std::string& path, int width, int height, const std::uint32_t* pixels) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path);
  std::string error;
  if (!WriteRgbPng(file.get(), width, height, pixels, error)) {
    throw std::runtime_error("cannot write " + path + ": " + error);
  }
  // Buffered data may only reach the disk on closing, so the result is checked here. Releasing the
  // pointer first keeps the file from being closed twice; on the throws above, the pointer closes
  // it.
  if (std::fclose(file.release()) != 0) throw std::runtime_error("cannot write " + path);
}
