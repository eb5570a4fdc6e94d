// libFuzzer entry of the engine and the exports: each input is one host session that opens no
// editor, so that the time goes to formats, parameters and audio.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzedHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput input({data, size});
  TFuzzedHost host(input, THostScope::EngineAndExports);
  host.Run();
  return 0;
}
