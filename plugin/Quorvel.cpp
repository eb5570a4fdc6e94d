#include "plugin/Quorvel.h"

#include <limits>

#include "core/FloatingPointMask.h"

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}  // namespace

TQuorvel::TQuorvel() : TDelphiDirectXPluginBase(FCore.Values()) {
  SetChannelConfigs(SetOf(ccMonoToStereo) | SetOf(ccStereoToStereo));
  SetSampleFormats(SetOf(sfFloat32) | SetOf(sfPCM16));
  // The core starts from the table's defaults, the engine's settings already derived for them.
  if (FSampleRate.load(relaxed) < 1) FSampleRate.store(TChorusEngine::DefaultSampleRate, relaxed);
}

TQuorvel::~TQuorvel() { ReleaseEditors(); }

std::unique_ptr<TDelphiDirectXPluginBase> TQuorvel::Create() {
  return std::make_unique<TQuorvel>();
}

std::int32_t TQuorvel::SetInputFormat(const void* format) {
  const std::int32_t result = TDelphiDirectXPluginBase::SetInputFormat(format);
  FCore.SetSampleRate(SampleRate());
  return result;
}

std::int32_t TQuorvel::SetOutputFormat(const void* format) {
  const std::int32_t result = TDelphiDirectXPluginBase::SetOutputFormat(format);
  FCore.Prepare(SampleRate());
  return result;
}

std::int32_t TQuorvel::SetParameter(std::int32_t index, float value) {
  const std::int32_t result = TDelphiDirectXPluginBase::SetParameter(index, value);
  RecalcSettings();
  return result;
}

void TQuorvel::RecalcSettings() {
  fpu::MaskExceptions();
  FCore.ApplyChanges();
}

std::int32_t TQuorvel::Transform(const void* input, std::int32_t frames, void* output,
                                 std::int32_t /*passThrough*/, std::int32_t* outCount) {
  // The engine masks MXCSR's exceptions itself, in the read it makes of the register anyway.
  fpu::MaskX87Exceptions();
  // Only a stream the format checks accept is processed; anything else (no input format yet,
  // a mono output, 8- or 24-bit samples, input and output of different kinds) would be read or
  // written with the wrong layout. A count that is negative, or that would not fit the output
  // count, processes nothing either. The engine is asked all the same, as it alone knows whether
  // another call is running, which leaves the output count alone.
  std::int32_t count = 0;
  std::int32_t toProcess = 0;
  const TNegotiatedStream stream = NegotiatedStream();
  if (stream.Accepted && frames > 0) {
    // frames x output channels div input channels, the input being mono or stereo.
    const std::int64_t wide =
        (static_cast<std::int64_t>(frames) * stream.OutChannels) >> (stream.InChannels - 1);
    if (wide <= std::numeric_limits<std::int32_t>::max()) {
      count = static_cast<std::int32_t>(wide);
      toProcess = frames;
    }
  }
  const TProcessOutcome outcome =
      stream.Kind == sfPCM16
          ? FCore.Engine().Process(static_cast<const std::int16_t*>(input), stream.InChannels,
                                   static_cast<std::int16_t*>(output), toProcess,
                                   TSseExceptions::Masked)
          : FCore.Engine().Process(static_cast<const float*>(input), stream.InChannels,
                                   static_cast<float*>(output), toProcess, TSseExceptions::Masked);
  if (outcome == TProcessOutcome::Busy) return 0;
  if (outCount != nullptr) *outCount = outcome == TProcessOutcome::Processed ? count : 0;
  return 0;
}
