/*
 * Moves the saved state between the plug-in's values and a host's stream, through the stream's own
 * table of calls. Write builds the whole block in memory, then hands it over in as many pieces as
 * the host takes. Read collects bytes first, then judges them by length, bypass byte and the
 * format's own Load.
 */
#include "vst3/Vst3State.h"

#include <algorithm>
#include <array>

#include "core/ParameterState.h"
#include "vst3/Vst3Object.h"

namespace vst3state {

bool Write(const TParameterValues& values, bool bypassed, v3_bstream** stream) {
  if (stream == nullptr) return false;
  auto& calls = vst3::Calls<v3_bstream>(stream);
  std::array<std::uint8_t, state::Size + 1> bytes{};
  const state::TBytes format = state::Save(values);
  std::copy(format.begin(), format.end(), bytes.begin());
  bytes[state::Size] = bypassed ? 1 : 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::int32_t written = 0;
    const v3_result result = calls.write(stream, bytes.data() + done,
                                         static_cast<std::int32_t>(bytes.size() - done), &written);
    // Writing nothing counts as failure even with V3_OK; otherwise the loop would never end.
    if (result != V3_OK || written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool Read(v3_bstream** stream, TParameterValues& values, bool& bypassed) {
  if (stream == nullptr) return false;
  auto& calls = vst3::Calls<v3_bstream>(stream);
  // One byte more than a state with its bypass, so that a longer stream is seen as one.
  std::array<std::uint8_t, state::Size + 2> bytes{};
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::int32_t read = 0;
    const v3_result result = calls.read(stream, bytes.data() + done,
                                        static_cast<std::int32_t>(bytes.size() - done), &read);
    if (result != V3_OK && read <= 0) break;  // the end, as some hosts' streams tell it
    if (read <= 0) break;
    done += static_cast<std::size_t>(read);
  }
  if (done == state::Size + 1 && bytes[state::Size] > 1) return false;
  // A full buffer, state::Size + 2 bytes, means the stream is too long and is refused here.
  if (done != state::Size && done != state::Size + 1) return false;
  // Load comes before the bypass is assigned, so a refused state leaves the caller's bypass as it
  // was.
  if (!state::Load(std::span(bytes).first(state::Size), values)) return false;
  bypassed = done == state::Size + 1 && bytes[state::Size] == 1;
  return true;
}

}  // namespace vst3state
