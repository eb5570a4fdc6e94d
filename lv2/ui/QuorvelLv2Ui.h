#pragma once
// One open editor of an LV2 host: the form in a child window of the host's ui:parent, bound to
// the plug-in's control ports, driven by the host's idle calls.
#include <cstdint>
#include <string>

#include "editor/QuorvelEditForm.h"
#include "lv2/ui/QuorvelUiBinding.h"
#include "lv2/ui/QuorvelUiFeatures.h"

class TQuorvelLv2Ui final : private TQuorvelUiHost {
 public:
  // Throws std::runtime_error when a required feature is missing or the window cannot be made.
  // displayName: the X display; empty for the one DISPLAY names.
  TQuorvelLv2Ui(const TQuorvelUiFeatures& features, LV2UI_Write_Function write,
                LV2UI_Controller controller, const std::string& displayName = {});
  ~TQuorvelLv2Ui();
  TQuorvelLv2Ui(const TQuorvelLv2Ui&) = delete;
  TQuorvelLv2Ui& operator=(const TQuorvelLv2Ui&) = delete;

  // The editor's X window, for the host's widget.
  std::uintptr_t Widget();
  // The whole-number pixel scale the editor is drawn at.
  int Scale() const { return FScale; }

  // The host's port_event; only float control values are read.
  void PortEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  // The host's idle call; nonzero once the editor's window is gone.
  int Idle();

  TQuorvelEditForm& Form() { return FForm; }
  const TQuorvelUiBinding& Binding() const { return FBinding; }

 private:
  void WritePort(std::uint32_t port, float value) override;
  void Touch(std::uint32_t port, bool grabbed) override;

  LV2UI_Write_Function FWrite;
  LV2UI_Controller FController;
  const LV2UI_Touch* FTouch;
  int FScale;
  TQuorvelEditForm FForm{nullptr};
  TQuorvelUiBinding FBinding;
};
