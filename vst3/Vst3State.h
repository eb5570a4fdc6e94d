#pragma once
// The saved state through a host's stream, for the processor and the controller alike: the
// state every format writes (core/ParameterState.h, the nine values), then one byte of VST3's
// own, the designated bypass (0 or 1), which VST3 hosts expect back with the state. The format's
// state alone, without that byte, reads as not bypassed. A stream that reads or writes less than
// it was asked goes on until done, or until it reads nothing more or fails.
#include <travesty/bstream.h>

#include "core/ParameterValues.h"

namespace vst3state {

bool Write(const TParameterValues& values, bool bypassed, v3_bstream** stream);
// False, changing nothing, for a stream that holds no state of ours (another version, too short
// or too long, damaged, a bypass byte that is neither) or fails.
bool Read(v3_bstream** stream, TParameterValues& values, bool& bypassed);

}  // namespace vst3state
