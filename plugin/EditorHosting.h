#pragma once
// Building, embedding and freeing editor forms for the host (the editor exports' work).
#include <cstdint>

class TDelphiDirectXPluginBase;
class TForm;

namespace hosting {

struct THostingState {
  std::int32_t EditorWidth = -1;
  std::int32_t EditorHeight = -1;
  TForm* PrecreatedEditor = nullptr;  // owned by the library until handed out
  bool PrecreatedEditorUsed = false;
};

THostingState& State();

std::int32_t GetEditorSize(std::int32_t* width, std::int32_t* height);
std::int32_t CreateEditor(std::intptr_t parentWindow, std::intptr_t* windowHandle, void** editor);
std::int32_t DestroyEditor(TDelphiDirectXPluginBase* effect);
void InvalidateChildControls(TForm* editor);  // the effect's FocusEditor
void ReleasePrecreatedEditor();  // unload step

}  // namespace hosting
