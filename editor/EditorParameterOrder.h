#pragma once
// The orders in which a format's adapter moves all nine values between the parameters and the
// editor form. Every adapter uses these, so that the form sees the same sequence of setter calls
// whichever format drives it.
#include <array>

#include "effect/ParameterTable.h"

// The order in which an effect reads the form's values back, one parameter after another.
inline constexpr std::array<TParamIndex, QuorvelParamCount> EditorReadBackOrder{
    piCutoff, piDelay, piDepth, piRate, piFeedback, piBassMode, piHiFi, piChannelMode, piMix};

// The order in which an effect shows all its values on a form (on connection, or when an editor
// opens). Mix goes before the channel mode: entering Haas saves the feedback and mix knobs' values
// for when Haas is left, and a mix shown after it would land on the held knob and be lost then.
inline constexpr std::array<TParamIndex, QuorvelParamCount> EditorShowOrder{
    piBassMode, piCutoff, piDelay, piDepth, piRate, piFeedback, piMix, piChannelMode, piHiFi};

namespace editor_order {
// Each parameter once.
constexpr bool IsPermutation(const std::array<TParamIndex, QuorvelParamCount>& order) {
  std::array<int, QuorvelParamCount> seen{};
  for (const TParamIndex index : order) {
    if (index < 0 || index >= QuorvelParamCount) return false;
    ++seen[static_cast<std::size_t>(index)];
  }
  for (const int n : seen) {
    if (n != 1) return false;
  }
  return true;
}
}  // namespace editor_order
static_assert(editor_order::IsPermutation(EditorReadBackOrder), "every parameter read back once");
static_assert(editor_order::IsPermutation(EditorShowOrder), "every parameter shown once");
