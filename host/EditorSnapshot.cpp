/*
 * Renders the effect's editor into a pixel buffer without a screen. An effect object takes the
 * settings, the library creates its editor for a window structure that points at the buffer, and
 * the window's Pump runs before the pixels are returned. The order matters: size, buffer, effect,
 * editor, connection, focus, pump, with std::runtime_error thrown where the library gives nothing
 * to show.
 */
#include "host/EditorSnapshot.h"

#include <stdexcept>

#include "platform/headless/HeadlessWindow.h"

namespace quorvel {
namespace {

constexpr const char* Missing =
    "editor snapshots need a library whose editor embeds in a headless window; ";

// The editor of one effect, destroyed before the effect is freed, as the exports require.
class TEmbeddedEditor {
 public:
  TEmbeddedEditor(const THostExports& exports, void* effect) : FExports(exports), FEffect(effect) {}
  ~TEmbeddedEditor() { FExports.DestroyEditor(FEffect); }
  TEmbeddedEditor(const TEmbeddedEditor&) = delete;
  TEmbeddedEditor& operator=(const TEmbeddedEditor&) = delete;

 private:
  const THostExports& FExports;
  void* FEffect;
};

}  // namespace

TPixels SnapshotEditor(const TQuorvelLibrary& library, const TParameterSettings& settings) {
  const THostExports& exports = library.Exports();
  std::int32_t width = -1, height = -1;
  exports.GetEditorSize(&width, &height);
  // The sizes start at -1, so a call that leaves them alone is refused here. The upper limit keeps
  // the buffer to at most 8192 x 8192 x 4 bytes, 256 MiB.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    throw std::runtime_error(std::string(Missing) + "this one reports no editor size");
  }

  TPixels pixels{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0)};
  QuorvelHeadlessWindow window{};
  window.Width = width;
  window.Height = height;
  window.Pixels = pixels.Data.data();

  TQuorvelEffect effect(library);
  for (int i = 0; i < QuorvelParamCount; ++i) {
    effect.SetParameter(i, settings.Values()[i]);
  }
  std::intptr_t editorWindow = 0;
  void* editor = nullptr;
  exports.CreateEditor(0, reinterpret_cast<std::intptr_t>(&window), &editorWindow, &editor);
  if (editor == nullptr) {
    throw std::runtime_error(std::string(Missing) + "this one created no editor");
  }
  // Declared after effect, window and pixels, so it is destroyed before them, also when the check
  // below throws.
  const TEmbeddedEditor embedded(exports, effect.Handle());
  // Connecting pushes every parameter value into the editor's controls.
  exports.ConnectEditor(effect.Handle(), editor);
  exports.FocusEditor(effect.Handle());
  if (window.Embedded == nullptr || window.Pump == nullptr) {
    throw std::runtime_error(std::string(Missing) + "this one did not embed its editor");
  }
  window.Pump(&window);
  return pixels;
}

}  // namespace quorvel
