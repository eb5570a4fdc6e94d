/*
 * Builds a form from its text description without the editor library. The text is read whole,
 * quoted bitmap names are swapped for the hex bytes of the pictures given, and the form's class
 * name is changed to the plain one. Control classes and do-nothing event handlers are registered
 * before the text is loaded.
 */
#include "StoredForm.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ImageFiles.h"
#include "controls/ControlClasses.h"

namespace {

const char* const kHandlers[] = {
    "FormCreate",   "rkCutoffChange",   "rkDelayChange",   "rkDepthChange",
    "rkRateChange", "rkFeedbackChange", "rkMixChange",     "rbBassModeChange",
    "rbLoFiChange", "rbModeChange",     "rbMonoLEDChange", "LogoImageClick",
};

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << file.rdbuf();
  return s.str();
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned bytes keep b >> 4 within 0 to 15; a negative char would index outside digits.
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The pointer leads into the caller's vector and holds only while that is unchanged; null means no
// such name.
const Picture* Find(const std::vector<NamedPicture>& pictures, const std::string& name) {
  for (const NamedPicture& p : pictures)
    if (p.name == name) return &p.picture;
  return nullptr;
}

// Packs the pictures in as the build does, each quoted file name becoming the file's bytes.
std::string Packed(std::string text, const std::vector<NamedPicture>& pictures) {
  const Picture standIn(1, 1);
  for (std::size_t at = text.find(".bmp'"); at != std::string::npos; at = text.find(".bmp'", at)) {
    const std::size_t open = text.rfind('\'', at - 1);
    if (open == std::string::npos) throw std::runtime_error("unquoted picture name");
    const Picture* picture = Find(pictures, text.substr(open + 1, at - open - 1));
    const std::string bytes = "{" + Hex(BmpBytes(picture ? *picture : standIn)) + "}";
    // For 'Knob.bmp' the name is 4 characters long and at + 5 - open is 10, which takes in both
    // quotes and the extension.
    text.replace(open, at + 5 - open, bytes);
    // Resuming after the inserted bytes keeps the search out of them and the loop moving forward.
    at = open + bytes.size();
  }
  return text;
}

}  // namespace

std::unique_ptr<TForm> LoadStoredForm(const std::string& descriptionPath,
                                      const std::vector<NamedPicture>& pictures) {
  std::string text = Packed(ReadText(descriptionPath), pictures);
  // The editor's own form class lives in the editor library; a plain form stands in for it here.
  const std::string formClass = ": TQuorvelEditForm";
  if (const std::size_t at = text.find(formClass); at != std::string::npos)
    text.replace(at, formClass.size(), ": TForm");

  RegisterControlClasses();
  auto form = std::make_unique<TForm>(nullptr);
  for (const char* name : kHandlers) form->RegisterHandler(name, [](TObject*) {});
  form->LoadDescriptionText(text, descriptionPath);
  return form;
}
