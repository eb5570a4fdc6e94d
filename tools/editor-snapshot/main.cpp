// quorvel-editor-snapshot: writes the editor form as it looks right after loading to a PNG file,
// composed by the form itself, without a host. With --connected the form is first connected to a
// new effect object, so it shows the effect's default settings.
//
//   quorvel-editor-snapshot editor.png [--connected]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "editor/QuorvelEditForm.h"
#include "plugin/Quorvel.h"
#include "hostlib/RgbPng.h"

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
    const TBitmap& picture = form.BackBuffer();
    WriteRgbPngFile(argv[1], picture.Width(), picture.Height(), picture.Row(0));
    effect.ConnectEditor(nullptr);
    std::printf("%s: the editor, %d x %d%s\n", argv[1], form.ClientWidth(), form.ClientHeight(),
                argc == 3 ? ", connected to a new effect" : ", as loaded");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
}
