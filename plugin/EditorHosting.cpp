#include "plugin/EditorHosting.h"

#include <stdexcept>

#include "platform/Form.h"
#include "plugin/EffectRegistration.h"
#include "plugin/PluginBase.h"

namespace hosting {

namespace {

std::unique_ptr<TForm> NewEditor() {
  const TEditorClass editorClass = EffectRegistration().EditorClass;
  if (editorClass == nullptr) return nullptr;
  return editorClass();
}

// Hides the form, makes it a child of the host's window at its top-left corner, shows it and
// reports its window (created here at the latest) and the form itself.
void EmbedEditor(TForm& form, std::intptr_t parentWindow, std::intptr_t* windowHandle,
                 void** editor) {
  form.SetVisible(false);
  form.SetParentWindow(parentWindow);
  form.SetTop(0);
  form.SetLeft(0);
  form.SetVisible(true);
  *windowHandle = form.Handle();
  *editor = &form;
}

}  // namespace

THostingState& State() {
  static THostingState state;
  return state;
}

std::int32_t GetEditorSize(std::int32_t* width, std::int32_t* height) {
  THostingState& s = State();
  if (s.EditorWidth == -1) {
    std::unique_ptr<TForm> form = NewEditor();
    if (form) {
      form->SetVisible(false);
      s.EditorWidth = form->ClientWidth();
      s.EditorHeight = form->ClientHeight();
      s.PrecreatedEditor = std::move(form);
    }
  }
  *width = s.EditorWidth;
  *height = s.EditorHeight;
  return 0;
}

std::int32_t CreateEditor(std::intptr_t parentWindow, std::intptr_t* windowHandle, void** editor) {
  CheckRegistered();
  THostingState& s = State();
  try {
    if (s.PrecreatedEditor && !s.PrecreatedEditorUsed) {
      EmbedEditor(*s.PrecreatedEditor, parentWindow, windowHandle, editor);
      s.PrecreatedEditor.release();  // the host's now
      s.PrecreatedEditorUsed = true;
    } else {
      std::unique_ptr<TForm> form = NewEditor();
      if (!form) throw std::runtime_error("no editor class registered");
      EmbedEditor(*form, parentWindow, windowHandle, editor);
      form.release();  // the host's until DelphiDestroyEditor
    }
  } catch (...) {
    // A form that could not be embedded is not handed out: the host sees no window and no form.
    *windowHandle = 0;
    *editor = nullptr;
  }
  return 0;
}

std::int32_t DestroyEditor(TDelphiDirectXPluginBase* effect) {
  std::unique_ptr<TForm> form(effect->TakeEditor());
  if (form) {
    form->SetEnabled(false);
    form->SetVisible(false);
  }
  return 0;
}

void InvalidateChildControls(TForm* editor) {
  for (int i = 0; i < editor->ControlCount(); ++i) editor->Controls(i)->Invalidate();
}

void ReleasePrecreatedEditor(bool processEnding) {
  THostingState& s = State();
  if (!s.PrecreatedEditor || s.PrecreatedEditorUsed) return;
  if (processEnding) {
    s.PrecreatedEditor.release();  // the system reclaims it with the process
    return;
  }
  try {
    s.PrecreatedEditor.reset();
  } catch (...) {
    // Unloading goes on regardless.
  }
}

}  // namespace hosting
