#include "plugin/EditorHosting.h"

#include <algorithm>
#include <mutex>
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

// Guards OpenEditors; held while a visitor runs, so a form cannot be freed under it.
std::mutex& OpenEditorsLock() {
  static std::mutex lock;
  return lock;
}

void AddOpenEditor(TForm* form) {
  const std::lock_guard<std::mutex> hold(OpenEditorsLock());
  State().OpenEditors.push_back(form);
}

void RemoveOpenEditor(TForm* form) {
  const std::lock_guard<std::mutex> hold(OpenEditorsLock());
  std::vector<TForm*>& open = State().OpenEditors;
  open.erase(std::remove(open.begin(), open.end(), form), open.end());
}

// Run on the form's own thread; nothing may escape into the window's message dispatch.
void FreeEditor(void* context) {
  std::unique_ptr<TForm> form(static_cast<TForm*>(context));
  try {
    form->SetEnabled(false);
    form->SetVisible(false);
    form.reset();
  } catch (...) {
    // Freed regardless by the pointer's destructor.
  }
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
  // A nil pointer gets nothing; the other still gets its number.
  if (width != nullptr) *width = s.EditorWidth;
  if (height != nullptr) *height = s.EditorHeight;
  return 0;
}

std::int32_t CreateEditor(std::intptr_t parentWindow, std::intptr_t* windowHandle, void** editor) {
  CheckRegistered();
  // A host that cannot take both the window and the form gets neither: a form it could not name
  // could never be destroyed.
  if (windowHandle == nullptr || editor == nullptr) {
    if (windowHandle != nullptr) *windowHandle = 0;
    if (editor != nullptr) *editor = nullptr;
    return 0;
  }
  THostingState& s = State();
  try {
    if (s.PrecreatedEditor && !s.PrecreatedEditorUsed) {
      EmbedEditor(*s.PrecreatedEditor, parentWindow, windowHandle, editor);
      AddOpenEditor(s.PrecreatedEditor.get());
      s.PrecreatedEditor.release();  // the host's now
      s.PrecreatedEditorUsed = true;
    } else {
      std::unique_ptr<TForm> form = NewEditor();
      if (!form) throw std::runtime_error("no editor class registered");
      EmbedEditor(*form, parentWindow, windowHandle, editor);
      AddOpenEditor(form.get());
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
  TForm* form = effect->TakeEditor();
  if (!form) return 0;
  RemoveOpenEditor(form);
  // A window can only be destroyed by its own thread: from any other the work is sent there.
  form->RunOnWindowThread(&FreeEditor, form);
  return 0;
}

void ForEachEditor(const std::function<void(TObject&)>& visit) {
  const std::lock_guard<std::mutex> hold(OpenEditorsLock());
  for (TForm* form : State().OpenEditors) visit(*form);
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

void ReleaseOpenEditors(bool processEnding) {
  std::vector<TForm*> open;
  {
    const std::lock_guard<std::mutex> hold(OpenEditorsLock());
    open.swap(State().OpenEditors);
  }
  if (processEnding) return;  // the system reclaims them with the process
  for (TForm* form : open) {
    try {
      delete form;  // a window of another thread is handed to the system and closed there
    } catch (...) {
      // Unloading goes on regardless.
    }
  }
}

}  // namespace hosting
