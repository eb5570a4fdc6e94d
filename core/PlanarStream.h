#pragma once
// An effect instance's audio as plug-in formats hand it over: the input as one or two channels
// (a stereo input fed to the effect as its mix), the output as two, each its own array, of any
// length, with the designated bypass fading between the effect's output and the input, the effect
// carried to its input first (BypassFade.h). The engine runs while bypassed too, so that
// switching back finds its sweep going. Nothing in Process allocates, locks or calls the system.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/BypassFade.h"
#include "core/QuorvelCore.h"

// A parameter change a host timed to a frame of the block it comes with.
struct TTimedChange {
  // The designated bypass, beside the parameters' indices: a value above 0.5 bypasses.
  static constexpr std::int32_t Bypass = -1;

  std::uint32_t Frame;  // from the block's start; at or past its end: after its last frame
  std::int32_t Index;   // a parameter's, or Bypass
  float Value;          // the stored 0..1 value
};

class TPlanarStream {
 public:
  // Frames per engine call: longer host blocks are processed in pieces of this size, which the
  // engine's output does not depend on.
  static constexpr std::uint32_t ChunkFrames = 1024;

  // For a stream at that host rate. Allocates.
  explicit TPlanarStream(double sampleRate);

  // The next block is the first of a new start: the bypass takes its state at once.
  void Start() { FStarting = true; }
  // The host's bypass switch for the next block (true: the effect is heard); nullopt when the
  // host says nothing (not connected, not a number), which keeps the last state, or the effect
  // on at a start.
  void SetEnabled(std::optional<bool> enabled);

  // `inRight` null for a mono input. Buffers may be shared between input and output: each
  // frame's inputs are read before its outputs are written. The core's changes are applied first.
  void Process(TQuorvelCore& core, const float* inLeft, const float* inRight, float* outLeft,
               float* outRight, std::uint64_t frames);
  // The same with the host's timed changes, in the order of their frames: the block is split at
  // each, so that a change takes effect at its own frame. Changes out of order apply at the frame
  // processing has reached.
  void Process(TQuorvelCore& core, const float* inLeft, const float* inRight, float* outLeft,
               float* outRight, std::uint64_t frames, std::span<const TTimedChange> changes);

  // Calls f(offset, frames) for each engine-sized piece of a block, in order. Counted in 64 bits:
  // a 32-bit offset would wrap before the end of the largest host block and start it again.
  template <typename F>
  static void ForEachChunk(std::uint64_t frames, F f) {
    for (std::uint64_t offset = 0; offset < frames; offset += ChunkFrames) {
      f(offset,
        static_cast<std::uint32_t>(frames - offset < ChunkFrames ? frames - offset : ChunkFrames));
    }
  }

  const TBypassFade& Bypass() const { return FBypass; }

 private:
  void ProcessChunk(TQuorvelCore& core, const float* inLeft, const float* inRight, float* outLeft,
                    float* outRight, std::uint32_t frames);

  // A stereo input's mix, then the engine's interleaved stereo output, in one block, the output a
  // cache line past a 4 KiB step from the block's start. Where the output falls against the other
  // buffers in a page matters to the processor: in blocks of their own, as they first were, a
  // 64-frame LV2 run measured 18 % slower.
  static constexpr std::size_t WetOffset = ChunkFrames + 16;
  static constexpr std::size_t ScratchFloats = WetOffset + 2 * ChunkFrames;
  float* Mono() { return FScratch.get(); }
  float* Wet() { return FScratch.get() + WetOffset; }

  TBypassFade FBypass;
  bool FStarting = true;
  // A start's jump, which the effect takes at the next block: no transparency, every value at once.
  bool FJumpPending = false;
  std::unique_ptr<float[]> FScratch;
};
