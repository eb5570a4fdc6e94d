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
    case TInputChannel::Left:
      return "fed to the effect as its left channel";
    case TInputChannel::Right:
      return "fed to the effect as its right channel";
    case TInputChannel::Mix:
      break;
  }
  return "fed to the effect as the mix (L+R)/2";
}

}  // namespace quorvel
