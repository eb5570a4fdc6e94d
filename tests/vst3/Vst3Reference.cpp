/*
 * Turns the plug-in tests' changes from plain units into stored values and has the shared library
 * renderer apply them to the mono input.
 */
#include "tests/vst3/Vst3Reference.h"

#include <algorithm>
#include <cmath>

#include "core/Presets.h"
#include "effect/ParameterTable.h"

namespace vst3test {

TStereo LibraryRender(std::span<const float> mono, std::span<const TChange> changes,
                      std::uint32_t rate) {
  std::vector<testsupport::TLibraryChange> stored;
  for (const TChange& c : changes) {
    // NaN is kept out, since clamp passes it through and converting it to an index is undefined.
    if (c.Id == ProgramId && !std::isnan(c.Plain)) {
      const auto values =
          Presets()[std::size_t(std::clamp(std::round(c.Plain), 0.0, 4.0))].StoredValues();
      for (int i = 0; i < QuorvelParamCount; ++i)
        stored.push_back({c.Frame, i, values[std::size_t(i)]});
    } else {
      stored.push_back(testsupport::FromPlugin(c.Frame, c.Id, c.Plain));
    }
  }
  return testsupport::LibraryRender(mono, stored, rate);
}

}  // namespace vst3test
