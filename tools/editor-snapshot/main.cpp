// quorvel-editor-snapshot: writes the editor form as it looks right after loading to a PNG file,
// composed by the form itself, without a host. With --connected the form is first connected to a
// new effect object, so it shows the effect's default settings.
//
//   quorvel-editor-snapshot editor.png [--connected]
#include <png.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "editor/QuorvelEditForm.h"
#include "effect/Quorvel.h"

namespace {

void WritePng(const std::string& path, const TBitmap& bitmap) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng could not start");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed writing " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TColor c = bitmap.Pixel(x, y);
      row[3 * x] = static_cast<png_byte>(RedOf(c));
      row[3 * x + 1] = static_cast<png_byte>(GreenOf(c));
      row[3 * x + 2] = static_cast<png_byte>(BlueOf(c));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--connected") != 0)) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [--connected]\n", argv[0]);
    return 2;
  }
  try {
    TQuorvelEditForm form(nullptr);
    TQuorvel effect;
    if (argc == 3) effect.ConnectEditor(&form);
    form.Paint();  // composes the whole client area into the back buffer
    WritePng(argv[1], form.BackBuffer());
    effect.ConnectEditor(nullptr);
    std::printf("%s: the editor, %d x %d%s\n", argv[1], form.ClientWidth(), form.ClientHeight(),
                argc == 3 ? ", connected to a new effect" : ", as loaded");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
}
