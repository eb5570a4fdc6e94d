#pragma once
// What of a stereo input the effect is fed: it reads one channel, so a file host gives it the mix
// of both unless told to take one side.
#include <cstdint>
#include <string_view>

#include "core/StereoInput.h"

namespace quorvel {

enum class TInputChannel { Mix, Left, Right };

// "mix", "left", "right", in any case; throws TUsageError.
TInputChannel InputChannelByName(std::string_view name);
std::string_view InputChannelName(TInputChannel channel);
// How the summary says what a stereo input became.
std::string_view InputChannelDescription(TInputChannel channel);

// Frames of `channels` interleaved samples down to one sample each. (L+R)/2 for integers
// truncates toward zero, so the mix has no offset.
template <typename Sample>
void FeedChannel(const Sample* in, int channels, std::int64_t frames, TInputChannel channel,
                 Sample* out) {
  if (channels == 1) {
    for (std::int64_t i = 0; i < frames; ++i) out[i] = in[i];
    return;
  }
  for (std::int64_t i = 0; i < frames; ++i) {
    const Sample left = in[i * channels], right = in[i * channels + 1];
    switch (channel) {
      case TInputChannel::Left: out[i] = left; break;
      case TInputChannel::Right: out[i] = right; break;
      case TInputChannel::Mix: out[i] = stereo::Mix(left, right); break;
    }
  }
}

}  // namespace quorvel
