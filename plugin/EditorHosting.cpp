// Editor hosting before forms exist: the bookkeeping and the results the exports hand back.
// Building, embedding, repainting and freeing forms join here once the platform has TForm.
#include "plugin/EditorHosting.h"

#include "plugin/EffectRegistration.h"
#include "plugin/PluginBase.h"

namespace hosting {

THostingState& State() {
  static THostingState state;
  return state;
}

std::int32_t GetEditorSize(std::int32_t* width, std::int32_t* height) {
  // Still unmeasured: no editor form can be built yet.
  *width = State().EditorWidth;
  *height = State().EditorHeight;
  return 0;
}

std::int32_t CreateEditor(std::intptr_t /*parentWindow*/, std::intptr_t* windowHandle,
                          void** editor) {
  CheckRegistered();
  *windowHandle = 0;
  *editor = nullptr;
  return 0;
}

std::int32_t DestroyEditor(TDelphiDirectXPluginBase* effect) {
  effect->TakeEditor();
  return 0;
}

void InvalidateChildControls(TForm* /*editor*/) {}

void ReleasePrecreatedEditor() {}

}  // namespace hosting
