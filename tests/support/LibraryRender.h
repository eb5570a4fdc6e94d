#pragma once
// What a plug-in format's output is held against: the same sound from the library's exports, as
// the DirectX host drives them, with the same changes at the same frames.
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/StereoAudio.h"

namespace testsupport {

// A stored value set at a frame of the whole stream. One that is not a number sets nothing, yet
// the processing is still split at its frame, as the plug-in's is at every event.
struct TLibraryChange {
  std::uint64_t Frame;
  std::int32_t Index;
  float Stored;
};

// The change that a value in the plug-in's unit (what a host's automation carries) stands for.
// Throws for an index the library does not have, unless the value is not a number.
TLibraryChange FromPlugin(std::uint64_t frame, std::uint32_t index, double value);

// The mono input through the library's exports, each change set through SetParameter before the
// frame it is timed at, the processing split there.
TStereo LibraryRender(std::span<const float> mono, std::span<const TLibraryChange> changes,
                      std::uint32_t rate);

// What the effect is fed from a stereo input.
std::vector<float> Mix(std::span<const float> left, std::span<const float> right);

}  // namespace testsupport
