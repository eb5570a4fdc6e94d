#include "host/InputChannel.h"

#include <string>

#include "host/UsageError.h"

namespace quorvel {

TInputChannel InputChannelByName(std::string_view name) {
  if (name == "mix") return TInputChannel::Mix;
  if (name == "left") return TInputChannel::Left;
  if (name == "right") return TInputChannel::Right;
  throw TUsageError("unknown input channel '" + std::string(name) + "' (known: mix, left, right)");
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
