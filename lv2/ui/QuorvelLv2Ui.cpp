/*
 * Joins the host's LV2 interface to the editor form through the binding. Host values enter by
 * PortEvent, and the binding's writes and touches leave through WritePort and Touch. The host's
 * idle call drives the form, with the binding's work before and after it. Construction checks the
 * features, builds form and binding, and then opens the window.
 */
#include "lv2/ui/QuorvelLv2Ui.h"

#include <cstring>
#include <stdexcept>

#include "lv2/PortLayout.h"
#include "platform/x11/X11Backend.h"

namespace {

// Each parameter's port: by its symbol where the host maps symbols, else by the plug-in's layout.
TQuorvelUiPorts PortsOf(const LV2UI_Port_Map* map) {
  TQuorvelUiPorts ports{};
  for (const TParamInfo& row : QuorvelParams) {
    std::uint32_t index = LV2UI_INVALID_PORT_INDEX;
    if (map && map->port_index)
      index = map->port_index(map->handle, std::string(row.Symbol).c_str());
    ports[static_cast<std::size_t>(row.Index)] =
        index != LV2UI_INVALID_PORT_INDEX ? index : lv2port::Control(row.Index);
  }
  return ports;
}

// Called while FTouch is initialised, ahead of the form and the binding, so a missing feature
// throws before either exists.
const TQuorvelUiFeatures& Checked(const TQuorvelUiFeatures& features) {
  if (const std::string_view missing = features.Missing(); !missing.empty())
    throw std::runtime_error("the host does not offer " + std::string(missing));
  return features;
}

}  // namespace

TQuorvelLv2Ui::TQuorvelLv2Ui(const TQuorvelUiFeatures& features, LV2UI_Write_Function write,
                             LV2UI_Controller controller, const std::string& displayName)
    : FWrite(write),
      FController(controller),
      FTouch(Checked(features).Touch),
      FScale(X11ScaleFor(features.ScaleFactor)),
      FBinding(FForm, *this, PortsOf(features.PortMap)) {
  FForm.OnKnobDragBegins = [this](TParamIndex index) { FBinding.DragBegins(index); };
  FForm.OnKnobDragEnds = [this](TParamIndex index) { FBinding.DragEnds(index); };
  // The parent and the backend with its scale must be set before SetVisible creates the window.
  FForm.SetParentWindow(static_cast<std::intptr_t>(features.Parent),
                        X11WindowBackend({FScale, displayName}));
  FForm.SetTop(0);
  FForm.SetLeft(0);
  FForm.SetVisible(true);  // creates the window
  // Resizing is optional. The host is asked for real pixels: a 560 x 285 form at scale 2 needs
  // 1120 x 570.
  if (features.Resize && features.Resize->ui_resize)
    features.Resize->ui_resize(features.Resize->handle, FForm.Width() * FScale,
                               FForm.Height() * FScale);
}

TQuorvelLv2Ui::~TQuorvelLv2Ui() {
  // The handlers call the binding, which is destroyed before the form, so they are removed first.
  FForm.OnKnobDragBegins = nullptr;
  FForm.OnKnobDragEnds = nullptr;
  // A host closing the editor mid-drag must not keep the parameter latched in touch.
  FBinding.Close();
}

std::uintptr_t TQuorvelLv2Ui::Widget() { return static_cast<std::uintptr_t>(FForm.Handle()); }

void TQuorvelLv2Ui::PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                              const void* buffer) {
  // Format 0 is LV2's plain float control value; other formats carry something else in the buffer.
  if (format != 0 || size != sizeof(float) || !buffer) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  FBinding.PortEvent(port, value);
}

int TQuorvelLv2Ui::Idle() {
  // The opening values must be in the form before its own idle work, and changes made during that
  // work are sent after it.
  FBinding.IdleBegins();
  FForm.Idle();
  FBinding.IdleEnds();
  return FForm.HandleAllocated() ? 0 : 1;
}

void TQuorvelLv2Ui::WritePort(std::uint32_t port, float value) {
  if (FWrite) FWrite(FController, port, sizeof value, 0, &value);
}

void TQuorvelLv2Ui::Touch(std::uint32_t port, bool grabbed) {
  if (FTouch && FTouch->touch) FTouch->touch(FTouch->handle, port, grabbed);
}
