#pragma once
// Two channels of audio, as plug-ins and the library give them and as stereo inputs feed them.
#include <vector>

namespace testsupport {

struct TStereo {
  std::vector<float> Left, Right;
  bool operator==(const TStereo&) const = default;
};

}  // namespace testsupport
