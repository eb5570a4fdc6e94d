// Makes the editor's pictures:
//   quorvel-make-pictures --out DIR [--preview FILE.png] [--form DESCRIPTION] [--font FILE]
// The face plate follows the layout of the stored form description (editor/QuorvelEditForm.txt
// unless --form names another). With --preview it also writes FILE-4x.png (the pictures enlarged)
// and FILE-editor.png and FILE-editor-2x.png (the stored form as it looks in use, with the new
// pictures).
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorPreview.h"
#include "FacePlate.h"
#include "ImageFiles.h"
#include "PictureSet.h"
#include "Preview.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

int Usage() {
  std::fprintf(
      stderr,
      "usage: quorvel-make-pictures --out DIR [--preview FILE.png] [--form FILE] [--font FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, preview, font = kDefaultFont, form = QUORVEL_EDITOR_FORM;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--out") && hasValue)
      outDir = argv[++i];
    else if (!std::strcmp(argv[i], "--preview") && hasValue)
      preview = argv[++i];
    else if (!std::strcmp(argv[i], "--font") && hasValue)
      font = argv[++i];
    else if (!std::strcmp(argv[i], "--form") && hasValue)
      form = argv[++i];
    else
      return Usage();
  }
  if (outDir.empty()) return Usage();
  try {
    std::filesystem::create_directories(outDir);
    const PictureSet set = MakePictureSet(font);
    std::vector<NamedPicture> files = set.Files();
    files.push_back({"FacePlate", MakeFacePlate(set, form)});
    for (const NamedPicture& file : files)
      WriteBmp((std::filesystem::path(outDir) / (file.name + ".bmp")).string(), file.picture);
    if (!preview.empty()) {
      const std::string stem = std::filesystem::path(preview).replace_extension("").string();
      const Picture editor = MakeEditorPreview(form, files);
      WritePng(stem + "-editor.png", editor);
      WritePng(stem + "-editor-2x.png", editor.Scaled(2));
      const Picture sheet = MakePreview(set);
      WritePng(preview, sheet);
      WritePng(stem + "-4x.png", sheet.Scaled(4));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel-make-pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
