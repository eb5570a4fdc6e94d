#pragma once
// A plug-in instance as an LV2 host drives it: port values in musicians' units, the bypass
// switch, audio in host blocks of a chosen size; and the same sound made through the library's
// exports, as a host of the exports makes it, for comparison.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "effect/ParameterTable.h"
#include "core/ParameterUnits.h"
#include "lv2/QuorvelLv2.h"
#include "tests/reliability/ReliabilityHost.h"

namespace lv2test {

struct TStereo {
  std::vector<float> Left, Right;
  bool operator==(const TStereo&) const = default;
};

// The port value that shows a parameter's default (the channel mode's is 2, dual).
inline float DefaultPortValue(const TParamInfo& row) {
  return static_cast<float>(units::ToPlugin(row, row.Default));
}

class TPlugin {
 public:
  explicit TPlugin(TInputLayout layout, double rate = 44100)
      : FInstance(TQuorvelLv2::Create(layout, rate)), FLayout(layout) {
    for (const TParamInfo& row : QuorvelParams) {
      FControls[static_cast<std::size_t>(row.Index)] = DefaultPortValue(row);
      FInstance->ConnectPort(lv2port::Control(row.Index),
                             &FControls[static_cast<std::size_t>(row.Index)]);
    }
    FInstance->ConnectPort(lv2port::Enabled, &FEnabled);
    FInstance->Activate();
  }

  void Set(TParamIndex index, float portValue) {
    FControls[static_cast<std::size_t>(index)] = portValue;
  }
  void SetEnabled(bool enabled) { FEnabled = enabled ? 1.0f : 0.0f; }
  TQuorvelLv2& Instance() { return *FInstance; }

  // Runs the input through in host blocks of `block` frames, on buffers of its own.
  TStereo Run(std::span<const float> left, std::span<const float> right, std::uint32_t block) {
    TStereo out{std::vector<float>(left.size()), std::vector<float>(left.size())};
    std::vector<float> inLeft(left.begin(), left.end()), inRight(right.begin(), right.end());
    for (std::size_t done = 0; done < left.size(); done += block) {
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(block, left.size() - done));
      ConnectAudio(inLeft.data() + done, inRight.data() + done, out.Left.data() + done,
                   out.Right.data() + done);
      FInstance->Run(n);
    }
    return out;
  }
  TStereo Run(std::span<const float> mono, std::uint32_t block) { return Run(mono, mono, block); }

  void ConnectAudio(float* inLeft, float* inRight, float* outLeft, float* outRight) {
    FInstance->ConnectPort(lv2port::Input(0), inLeft);
    if (FLayout == TInputLayout::Stereo) FInstance->ConnectPort(lv2port::Input(1), inRight);
    FInstance->ConnectPort(lv2port::OutputLeft(FLayout), outLeft);
    FInstance->ConnectPort(lv2port::OutputRight(FLayout), outRight);
  }

 private:
  std::unique_ptr<TQuorvelLv2> FInstance;
  TInputLayout FLayout;
  std::array<float, lv2port::ControlCount> FControls{};
  float FEnabled = 1.0f;
};

// The library through its exports: mono float in, the parameters set as the port values stand
// for them, processed in the same blocks.
class TExportsReference {
 public:
  explicit TExportsReference(std::uint32_t rate = 44100) : FEffect({false, 1, rate}) {
    for (const TParamInfo& row : QuorvelParams) Set(row.Index, DefaultPortValue(row));
  }
  void Set(TParamIndex index, float portValue) {
    FEffect.Set(index,
                units::FromPlugin(QuorvelParams[static_cast<std::size_t>(index)], portValue));
  }
  TStereo Run(std::span<const float> mono, std::uint32_t block) {
    TStereo out{std::vector<float>(mono.size()), std::vector<float>(mono.size())};
    std::vector<float> interleaved(2 * static_cast<std::size_t>(block));
    for (std::size_t done = 0; done < mono.size(); done += block) {
      const auto n = static_cast<std::int32_t>(std::min<std::size_t>(block, mono.size() - done));
      FEffect.Transform(mono.data() + done, n, interleaved.data());
      for (std::int32_t i = 0; i < n; ++i) {
        out.Left[done + static_cast<std::size_t>(i)] = interleaved[2 * static_cast<std::size_t>(i)];
        out.Right[done + static_cast<std::size_t>(i)] =
            interleaved[2 * static_cast<std::size_t>(i) + 1];
      }
    }
    return out;
  }

 private:
  reliability::TEffect FEffect;
};

// The bass loop's first frames, and a second voice for a right channel that differs from it.
inline std::vector<float> Bass(std::size_t frames, std::size_t skip = 0) {
  const std::vector<float>& loop = reliability::BassLoop();
  std::vector<float> v(frames);
  for (std::size_t i = 0; i < frames; ++i) v[i] = loop[(i + skip) % loop.size()];
  return v;
}

// The index of the first sample where two signals differ, or -1.
inline long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
      return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

}  // namespace lv2test
