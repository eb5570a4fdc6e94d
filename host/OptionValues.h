#pragma once
// The numbers of the render's own options as people write them, in the option's unit or bare
// ("--tail 5s", "--tail 500ms", "--gain -6dB"), and written back as the settings line gives them.
#include <string>
#include <string_view>

namespace quorvel {

// --tail: seconds, bare or in s or ms, 0 to 3600; throws TUsageError naming the option.
double ParseTailSeconds(std::string_view text);
// --gain: dB, bare or in dB, -120 to 60; throws TUsageError naming the option.
double ParseGainDb(std::string_view text);
// The shortest text that reads back as the same number ("-6", "0.25").
std::string ShortestNumber(double value);

}  // namespace quorvel
