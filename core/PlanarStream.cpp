/*
 * Runs host blocks of separate channel arrays through the core and writes the effect's output, the
 * dry input or a blend of both, as the bypass fade stands. The overload with timed changes cuts a
 * block at their frames and passes each stretch to the plain one, which chunks it for
 * ProcessChunk. All of them share one scratch block and one fade, so a stream can process only one
 * block at a time.
 */
#include "core/PlanarStream.h"

#include <algorithm>

#include "core/StereoInput.h"

TPlanarStream::TPlanarStream(double sampleRate)
    : FBypass(sampleRate), FScratch(std::make_unique<float[]>(ScratchFloats)) {}

void TPlanarStream::SetEnabled(std::optional<bool> enabled) {
  if (FStarting) {
    FBypass.Jump(enabled.value_or(true));
    FJumpPending = true;  // the effect's part waits for the core, at the next block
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
  // With 256 frames and changes at 100, 100 and 300, frames 0 to 99 run, both changes at 100 are
  // set, frames 100 to 255 run, and the last change is set after them, to be heard from the next
  // block.
  for (const TTimedChange& change : changes) {
    upTo(std::min<std::uint64_t>(change.Frame, frames));
    if (change.Index == TTimedChange::Bypass) {
      // Written as a negation so that a NaN leaves the effect on; a test for at most 0.5 would be
      // false and bypass it.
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
    // The mix has its own buffer because the inputs are still needed unmixed as the dry sides.
    float* mono = Mono();
    for (std::uint32_t i = 0; i < frames; ++i) mono[i] = stereo::Mix(inLeft[i], inRight[i]);
    feed = mono;
  } else {
    inRight = inLeft;  // the dry side of a mono input is heard on both
  }
  TChorusEngine& engine = core.Engine();
  const std::int32_t transparentFrames = engine.TransparentFrames();
  if (FJumpPending) {
    engine.JumpTransparent(false);
    FJumpPending = false;
  }
  // In pieces that each ask the effect for one transparency: the answer changes where the fade
  // back to the effect ends.
  for (std::uint32_t done = 0; done < frames;) {
    const std::uint32_t n = FBypass.FramesAlike(frames - done);
    engine.SetTransparent(FBypass.WantsTransparent());
    // The core writes to scratch, as the output arrays may be the very inputs that the dry side
    // and later pieces still read.
    float* wet = Wet();
    (void)core.Process(feed + done, 1, wet, static_cast<std::int32_t>(n));
    const float* dryLeft = inLeft + done;
    const float* dryRight = inRight + done;
    float* left = outLeft + done;
    float* right = outRight + done;
    if (FBypass.FullyOn()) {
      for (std::uint32_t i = 0; i < n; ++i) {
        left[i] = wet[2 * i];
        right[i] = wet[2 * i + 1];
      }
      FBypass.Skip(n, transparentFrames);
    } else if (FBypass.FullyOff()) {
      for (std::uint32_t i = 0; i < n; ++i) {
        // Both sides are read before either is written: if outLeft shares inRight's array, writing
        // left first would destroy r.
        const float l = dryLeft[i], r = dryRight[i];
        left[i] = l;
        right[i] = r;
      }
      FBypass.Skip(n, transparentFrames);
    } else {
      for (std::uint32_t i = 0; i < n; ++i) {
        const float l = dryLeft[i], r = dryRight[i];
        FBypass.BeginFrame(transparentFrames);
        left[i] = FBypass.Mix(l, wet[2 * i]);
        right[i] = FBypass.Mix(r, wet[2 * i + 1]);
        FBypass.EndFrame(transparentFrames);
      }
    }
    done += n;
  }
}
