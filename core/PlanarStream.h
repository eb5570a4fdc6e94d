#pragma once
// An effect instance's audio as plug-in formats hand it over: the input as one or two channels
// (a stereo input fed to the effect as its mix), the output as two, each its own array, of any
// length, with the designated bypass fading between the effect's output and the input. The
// engine runs while bypassed too, so that switching back finds its lines and sweep going.
// Nothing in Process allocates, locks or calls the system.
#include <cstdint>
#include <memory>
#include <optional>

#include "core/BypassFade.h"
#include "core/QuorvelCore.h"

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

  const TBypassFade& Bypass() const { return FBypass; }

 private:
  void ProcessChunk(TQuorvelCore& core, const float* inLeft, const float* inRight,
                    float* outLeft, float* outRight, std::uint32_t frames);

  TBypassFade FBypass;
  bool FStarting = true;
  std::unique_ptr<float[]> FMono;  // a stereo input's mix
  std::unique_ptr<float[]> FWet;   // the engine's interleaved stereo output
};
