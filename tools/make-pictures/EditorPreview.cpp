#include "EditorPreview.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ImageFiles.h"
#include "KitSurface.h"
#include "controls/ControlClasses.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "platform/Bevel.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"

namespace {

const char* const kHandlers[] = {
    "FormCreate",    "rkCutoffChange",   "rkDelayChange", "rkDepthChange",   "rkRateChange",
    "rkFeedbackChange", "rkMixChange",   "rbBassModeChange", "rbLoFiChange", "rbModeChange",
    "rbMonoLEDChange", "LogoImageClick",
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
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

Picture MakeEditorPreview(const std::string& descriptionPath, const std::vector<NamedPicture>& pictures) {
  std::string text = ReadText(descriptionPath);
  // Pack the pictures in as the build does, each quoted file name becoming the file's bytes.
  for (const NamedPicture& p : pictures) ReplaceAll(text, "'" + p.name + ".bmp'", "{" + Hex(BmpBytes(p.picture)) + "}");
  // The editor's own form class lives in the editor library; a plain form stands in for it here.
  ReplaceAll(text, ": TQuorvelEditForm", ": TForm");

  RegisterControlClasses();
  TForm form(nullptr);
  for (const char* name : kHandlers) form.RegisterHandler(name, [](TObject*) {});
  form.LoadDescriptionText(text, descriptionPath);

  for (int i = 0; i < form.ComponentCount(); ++i) {
    TComponent* c = form.Components(i);
    if (dynamic_cast<TLabel*>(c) || dynamic_cast<TBevel*>(c)) static_cast<TControl*>(c)->SetVisible(false);
    if (auto* knob = dynamic_cast<TRubberKnob*>(c); knob && knob->Labels()) knob->Labels()->Clear();
  }
  form.Child<TImage>("LogoImage").SetVisible(false);
  for (const char* screw : {"imageScrew1", "imageScrew2", "imageScrew3", "imageScrew4"})
    form.Child<TImage>(screw).SetVisible(false);
  form.Child<TRubberLEDButton>("rbBassMode").SetButtonState(rlbUpOn);
  form.Child<TRubberLEDButton>("rbMono").SetButtonState(rlbUpOn);
  const std::pair<const char*, float> values[] = {{"rkCutoff", 0.25f}, {"rkDelay", 0.56f}, {"rkDepth", 0.5f},
                                                  {"rkRate", 0.5f},    {"rkFeedback", 0.25f}, {"rkMix", 1.0f}};
  for (auto [name, value] : values) form.Child<TRubberKnob>(name).SetValue(value);
  form.Paint();
  return ToPicture(form.BackBuffer());
}
