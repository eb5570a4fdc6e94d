#include "host/PngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include "host/TempFile.h"
#include "host/UsageError.h"

namespace quorvel {
namespace {

struct TPngWrite {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  char Message[256] = "";
  ~TPngWrite() { png_destroy_write_struct(&Png, &Info); }
};

// libpng reports errors by a long jump back into WritePng; the message is kept for the one line.
void OnPngError(png_structp png, png_const_charp message) {
  auto* write = static_cast<TPngWrite*>(png_get_error_ptr(png));
  std::snprintf(write->Message, sizeof write->Message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Kept apart from anything with a destructor, as a long jump skips destructors.
bool Encode(TPngWrite& write, FILE* stream, const TPixels& pixels, png_bytepp rows) {
  if (setjmp(png_jmpbuf(write.Png)) != 0) {
    return false;
  }
  png_init_io(write.Png, stream);
  png_set_IHDR(write.Png, write.Info, pixels.Width, pixels.Height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(write.Png, write.Info);
  png_write_image(write.Png, rows);
  png_write_end(write.Png, nullptr);
  return true;
}

}  // namespace

void WritePng(const std::filesystem::path& path, const TPixels& pixels) {
  TTempFile file(path);
  const int fd = dup(file.Descriptor());
  std::unique_ptr<FILE, int (*)(FILE*)> stream(fdopen(fd, "wb"), &std::fclose);
  if (!stream) {
    throw TUsageError(path.string() + ": cannot write");
  }

  std::vector<png_byte> rows(std::size_t(pixels.Width) * pixels.Height * 3);
  for (std::size_t i = 0; i < pixels.Data.size() && i * 3 < rows.size(); ++i) {
    const std::uint32_t c = pixels.Data[i];
    rows[i * 3 + 0] = static_cast<png_byte>(c & 0xFF);
    rows[i * 3 + 1] = static_cast<png_byte>((c >> 8) & 0xFF);
    rows[i * 3 + 2] = static_cast<png_byte>((c >> 16) & 0xFF);
  }
  std::vector<png_bytep> rowPointers(static_cast<std::size_t>(pixels.Height));
  for (int y = 0; y < pixels.Height; ++y) {
    rowPointers[y] = rows.data() + std::size_t(y) * pixels.Width * 3;
  }

  TPngWrite png;
  png.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &png, OnPngError, OnPngWarning);
  png.Info = png.Png != nullptr ? png_create_info_struct(png.Png) : nullptr;
  if (png.Info == nullptr) {
    throw TUsageError(path.string() + ": out of memory");
  }
  if (!Encode(png, stream.get(), pixels, rowPointers.data())) {
    throw TUsageError(path.string() + ": " + png.Message);
  }
  if (std::fclose(stream.release()) != 0) {
    throw TUsageError(path.string() + ": writing failed");
  }
  file.Commit();
}

}  // namespace quorvel
