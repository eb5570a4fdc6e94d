// libFuzzer entry of the whole host, editors included: each input is one host session.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/headless/HeadlessWindow.h"
#include "plugin/ExportDeclarations.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzedHost.h"

// Once, before the first input: one editor opened and closed, so that the work that depends on no
// input (the stored form description parsed and its pictures decoded, which the library keeps for
// the process) is done here and not by whichever input opens an editor first.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::vector<std::uint32_t> pixels(560 * 285);
  QuorvelHeadlessWindow window{};
  window.Width = 560;
  window.Height = 285;
  window.Pixels = pixels.data();
  void* effect = DelphiCreateEffect();
  std::intptr_t handle = 0;
  void* form = nullptr;
  DelphiCreateEditor(0, reinterpret_cast<std::intptr_t>(&window), &handle, &form);
  if (form != nullptr) {
    DelphiConnectEditor(effect, form);
    DelphiDestroyEditor(effect);
  }
  DelphiFreeEffect(effect);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput input({data, size});
  TFuzzedHost host(input, THostScope::WithEditors);
  host.Run();
  return 0;
}
