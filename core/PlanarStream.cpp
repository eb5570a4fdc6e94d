#include "core/PlanarStream.h"

#include <algorithm>

#include "core/StereoInput.h"

TPlanarStream::TPlanarStream(double sampleRate)
    : FBypass(sampleRate), FScratch(std::make_unique<float[]>(ScratchFloats)) {}

void TPlanarStream::SetEnabled(std::optional<bool> enabled) {
  if (FStarting) {
    FBypass.Jump(enabled.value_or(true));
  } else if (enabled) {
    FBypass.SetTarget(*enabled);
  }
  FStarting = false;
}

void TPlanarStream::Process(TQuorvelCore& core, const float* inLeft, const float* inRight,
                            float* outLeft, float* outRight, std::uint64_t frames) {
  ForEachChunk(frames, [&](std::uint64_t offset, std::uint32_t n) {
    ProcessChunk(core, inLeft + offset, inRight != nullptr ? inRight + offset : nullptr,
                 outLeft + offset, outRight + offset, n);
  });
}

void TPlanarStream::Process(TQuorvelCore& core, const float* inLeft, const float* inRight,
                            float* outLeft, float* outRight, std::uint64_t frames,
                            std::span<const TTimedChange> changes) {
  std::uint64_t done = 0;
  auto upTo = [&](std::uint64_t frame) {
    if (frame <= done) return;
    Process(core, inLeft + done, inRight != nullptr ? inRight + done : nullptr, outLeft + done,
            outRight + done, frame - done);
    done = frame;
  };
  for (const TTimedChange& change : changes) {
    upTo(std::min<std::uint64_t>(change.Frame, frames));
    if (change.Index == TTimedChange::Bypass) {
      FBypass.SetTarget(!(change.Value > 0.5f));
    } else {
      core.SetValue(change.Index, change.Value);
    }
  }
  upTo(frames);
}

void TPlanarStream::ProcessChunk(TQuorvelCore& core, const float* inLeft, const float* inRight,
                                 float* outLeft, float* outRight, std::uint32_t frames) {
  const float* feed = inLeft;
  if (inRight != nullptr) {
    float* mono = Mono();
    for (std::uint32_t i = 0; i < frames; ++i) mono[i] = stereo::Mix(inLeft[i], inRight[i]);
    feed = mono;
  } else {
    inRight = inLeft;  // the dry side of a mono input is heard on both
  }
  float* wet = Wet();
  (void)core.Process(feed, 1, wet, static_cast<std::int32_t>(frames));

  if (FBypass.FullyOn()) {
    for (std::uint32_t i = 0; i < frames; ++i) {
      outLeft[i] = wet[2 * i];
      outRight[i] = wet[2 * i + 1];
    }
  } else if (FBypass.FullyOff()) {
    for (std::uint32_t i = 0; i < frames; ++i) {
      const float left = inLeft[i], right = inRight[i];
      outLeft[i] = left;
      outRight[i] = right;
    }
  } else {
    for (std::uint32_t i = 0; i < frames; ++i) {
      const float left = inLeft[i], right = inRight[i];
      outLeft[i] = FBypass.Mix(left, wet[2 * i]);
      outRight[i] = FBypass.Mix(right, wet[2 * i + 1]);
      FBypass.Advance();
    }
  }
}
