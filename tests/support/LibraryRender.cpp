/*
 * Renders mono input through the loaded library in pieces cut at parameter changes, so each takes
 * effect at its own frame. Plug-in values are converted to stored ones beforehand, and NaN marks a
 * change that sets nothing. The interleaved output is split into two channels.
 */
#include "tests/support/LibraryRender.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/ParameterUnits.h"
#include "core/StereoInput.h"
#include "effect/ParameterTable.h"
#include "tests/reliability/ReliabilityHost.h"

namespace testsupport {

TLibraryChange FromPlugin(std::uint64_t frame, std::uint32_t index, double value) {
  const auto at = static_cast<std::int32_t>(index);
  // Tested before the index, so NaN may come with an index outside the table.
  if (std::isnan(value)) return {frame, at, std::numeric_limits<float>::quiet_NaN()};
  if (index >= std::uint32_t(QuorvelParamCount)) {
    throw std::invalid_argument("the library has no such parameter");
  }
  return {frame, at, units::FromPlugin(QuorvelParams[index], value)};
}

TStereo LibraryRender(std::span<const float> mono, std::span<const TLibraryChange> changes,
                      std::uint32_t rate) {
  constexpr std::size_t Piece = 4096;
  reliability::TEffect effect({false, 1, rate});
  TStereo out{std::vector<float>(mono.size()), std::vector<float>(mono.size())};
  std::vector<float> interleaved(2 * Piece);
  std::size_t next = 0;
  for (std::size_t done = 0; done < mono.size();) {
    // Changes must be sorted by frame; those at or past the input's end are never applied.
    for (; next < changes.size() && changes[next].Frame <= done; ++next) {
      const TLibraryChange& c = changes[next];
      if (!std::isnan(c.Stored)) effect.Set(c.Index, c.Stored);
    }
    std::size_t until = std::min(mono.size(), done + Piece);
    // Changes up to done are consumed above, so no piece is empty: one at 5000 gives pieces 0-4096
    // and 4096-5000.
    if (next < changes.size()) until = std::min<std::size_t>(until, changes[next].Frame);
    const auto n = static_cast<std::int32_t>(until - done);
    effect.Transform(mono.data() + done, n, interleaved.data());
    for (std::size_t i = 0; i < until - done; ++i) {
      out.Left[done + i] = interleaved[2 * i];
      out.Right[done + i] = interleaved[2 * i + 1];
    }
    done = until;
  }
  return out;
}

// The length comes from left, so right must be at least as long.
std::vector<float> Mix(std::span<const float> left, std::span<const float> right) {
  std::vector<float> mix(left.size());
  for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = stereo::Mix(left[i], right[i]);
  return mix;
}

}  // namespace testsupport
