// libFuzzer entry of the whole host, editors included: each input is one host session.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzedHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput input({data, size});
  TFuzzedHost host(input, THostScope::WithEditors);
  host.Run();
  return 0;
}
