#pragma once
// The reliability tests' bass loop as a plug-in's input.
#include <cstddef>
#include <vector>

namespace testsupport {

// The loop from a frame on, repeated as long as asked.
std::vector<float> Bass(std::size_t frames, std::size_t skip = 0);

}  // namespace testsupport
