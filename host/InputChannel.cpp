/*
 * Turns the --input-channel word into a TInputChannel, and a channel back into its name or its
 * summary phrase. InputChannelByName compares against InputChannelName, so the spellings it
 * accepts are the ones printed, whereas the list in its error text is written out by hand.
 */
#include "host/InputChannel.h"

#include <string>

#include "core/ParameterUnits.h"
#include "host/UsageError.h"

namespace quorvel {

TInputChannel InputChannelByName(std::string_view name) {
  // A new channel has to be added to this list, or its name is refused.
  for (const TInputChannel channel :
       {TInputChannel::Mix, TInputChannel::Left, TInputChannel::Right}) {
    if (units::SameWord(name, InputChannelName(channel))) return channel;
  }
  throw TUsageError("--input-channel " + std::string(name) + ": unknown (known: mix, left, right)");
}

std::string_view InputChannelName(TInputChannel channel) {
  switch (channel) {
    case TInputChannel::Left: return "left";
    case TInputChannel::Right: return "right";
    case TInputChannel::Mix: break;
  }
  return "mix";
}

std::string_view InputChannelDescription(TInputChannel channel) {
  switch (channel) {
    case TInputChannel::Left: return "its left channel fed to the effect";
    case TInputChannel::Right: return "its right channel fed to the effect";
    case TInputChannel::Mix: break;
  }
  return "fed to the effect as the mix (L+R)/2";
}

}  // namespace quorvel
