/*
 * Renders the expected sound by turning each plug-in change into a library change, in the order
 * given, for the shared renderer.
 */
#include "tests/clap/ClapReference.h"

namespace claptest {

TStereo LibraryRender(std::span<const float> mono, std::span<const TTimedParam> changes,
                      std::uint32_t rate) {
  std::vector<testsupport::TLibraryChange> stored;
  for (const TTimedParam& c : changes)
    stored.push_back(testsupport::FromPlugin(c.Frame, c.Id, c.Value));
  return testsupport::LibraryRender(mono, stored, rate);
}

}  // namespace claptest
