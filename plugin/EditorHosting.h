#pragma once
// Building, embedding and freeing editor forms for the host (the editor exports' work).
//
// The size question needs a form to measure. That hidden form is kept and handed out for the
// first editor the host asks for; from then on it is the host's like every other editor form.
// Until then the library owns it, and frees it at unload if it was never handed out.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TDelphiDirectXPluginBase;
class TForm;
class TObject;

namespace hosting {

struct THostingState {
  std::int32_t EditorWidth = -1;
  std::int32_t EditorHeight = -1;
  // Held only while it is the library's: empty again once handed to the host.
  std::unique_ptr<TForm> PrecreatedEditor;
  bool PrecreatedEditorUsed = false;
  // Every form handed to the host and not destroyed through the exports yet: the library's code
  // runs their windows, so they must not outlive it.
  std::vector<TForm*> OpenEditors;
};

THostingState& State();

std::int32_t GetEditorSize(std::int32_t* width, std::int32_t* height);
// Hands out the measured form the first time, a new one otherwise, embedded at 0,0 of
// parentWindow and shown. Writes the form's window handle, then the form (the host's from now on).
std::int32_t CreateEditor(std::intptr_t parentWindow, std::intptr_t* windowHandle, void** editor);
// Takes the effect's editor away from it, and disables, hides and frees that form, on the thread
// of the form's window (sent to it when another thread calls).
std::int32_t DestroyEditor(TDelphiDirectXPluginBase* effect);
// Visits each form handed to the host and not destroyed yet; no form is freed meanwhile.
void ForEachEditor(const std::function<void(TObject&)>& visit);
// The effect's FocusEditor: a repaint request for each direct child control, in index order.
void InvalidateChildControls(TForm* editor);
// Unload step: frees the measured form if the host never got it. When the process is ending
// (Windows: detach at process termination) no window may be touched, so it is left to the system.
void ReleasePrecreatedEditor(bool processEnding = false);
// Unload step: frees the forms the host still has open, whose windows would otherwise go on
// calling into the unloaded library. Left to the system when the process is ending, as above.
void ReleaseOpenEditors(bool processEnding = false);

}  // namespace hosting
