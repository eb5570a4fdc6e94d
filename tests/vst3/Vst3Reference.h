#pragma once
// What the VST3 plug-in's output is held against: the same sound from the library's exports, as
// the DirectX host drives them, with the same changes at the same frames.
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/LibraryRender.h"
#include "tests/vst3/Vst3Host.h"

namespace vst3test {

// The mono input (for a stereo input, its mix) through the library's exports: each change set as
// the stored value its plain value stands for (a program change as its preset's nine), the
// processing split at its frame. Bypass changes have no place here.
TStereo LibraryRender(std::span<const float> mono, std::span<const TChange> changes = {},
                      std::uint32_t rate = 44100);

using testsupport::Mix;

}  // namespace vst3test
