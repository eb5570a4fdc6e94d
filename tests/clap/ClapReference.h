#pragma once
// What a CLAP instance's output is held against: the same sound from the library's exports, as
// the DirectX host drives them, with the same changes at the same frames.
#include <cstdint>
#include <span>
#include <vector>

#include "tests/clap/ClapHost.h"
#include "tests/support/BassInput.h"
#include "tests/support/LibraryRender.h"

namespace claptest {

// The mono input (for the stereo plug-in, its mix) through the library's exports: each change set
// through SetParameter as the stored value its CLAP value stands for, processing split at its
// frame. A value that is not a number is not set.
TStereo LibraryRender(std::span<const float> mono, std::span<const TTimedParam> changes,
                      std::uint32_t rate = 44100);

using testsupport::Bass;
using testsupport::Mix;

}  // namespace claptest
