#pragma once
// The stages a render's audio goes through: read (and brought down to the one channel the
// effect takes), through the effect and then its tail, written as stereo.
#include <cstdint>

#include "host/AudioReader.h"
#include "host/AudioWriter.h"
#include "host/InputChannel.h"
#include "host/OutputSamples.h"
#include "host/QuorvelLibrary.h"
#include "host/Renderer.h"

namespace quorvel {

// How the stages run one render, as the file, the effect and the options decided it.
struct TRenderPlan {
  std::int32_t BufferFrames = 4096;  // per call of the effect
  TInputChannel Channel = TInputChannel::Mix;
  std::int64_t TailFrames = 0;  // at most
  bool AutoTail = false;        // end the tail once quiet
  std::int64_t QuietFrames = 0;
  double QuietBelow = 0;  // in the effect's sample units
};

// All of `reader` through `effect` (set up for samples of `kind`), then the tail, into `writer`.
// Fills in the stats of the input, the tail and the reading; rethrows a failure to write.
void RunRenderStages(TSampleKind kind, TAudioReader& reader, TQuorvelEffect& effect,
                     TAudioWriter& writer, TOutputSamples& output, const TRenderPlan& plan,
                     TRenderStats& stats, const TProgressFn& progress);

}  // namespace quorvel
