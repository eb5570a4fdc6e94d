/*
 * Copies a stretch of the shared bass loop, wrapping at its end, so any length or start offset
 * works.
 */
#include "tests/support/BassInput.h"

#include "tests/reliability/ReliabilityHost.h"

namespace testsupport {

std::vector<float> Bass(std::size_t frames, std::size_t skip) {
  const std::vector<float>& loop = reliability::BassLoop();
  std::vector<float> v(frames);
  for (std::size_t i = 0; i < frames; ++i) v[i] = loop[(i + skip) % loop.size()];
  return v;
}

}  // namespace testsupport
