/*
 * Answers the host's component and audio processor calls through constant tables of functions,
 * each of which finds the object behind the face it was called on and hands over to a method.
 * Set-up comes before sound: SetBusArrangements picks FLayout, SetupProcessing keeps FRate, and
 * SetActive builds FStream at that rate. Process then loads the host's queues into FChanges and
 * plays the block through FStream over FCore; without a stream or usable buffers it only applies
 * the changes and writes silence. FBypassed is shared by Process, SetState and GetState.
 */
#include "vst3/QuorvelVst3Processor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/DelayLimits.h"
#include "vst3/Vst3Ids.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3State.h"

namespace {

using TProcessor = TQuorvelVst3Processor;
TProcessor& Of(void* self) { return vst3::Self<TProcessor>(self); }

constexpr v3_speaker_arrangement Stereo = V3_SPEAKER_L | V3_SPEAKER_R;
constexpr v3_speaker_arrangement Mono = V3_SPEAKER_M;

// The entries are matched to the interface's functions by position alone, so their order must stay
// that of v3_component_cpp: the unknown part, the base's initialize and terminate, then the
// component's own.
constexpr v3_component_cpp ComponentTable{
    vst3::Unknown<TProcessor>(),
    {
        [](void*, v3_funknown**) -> v3_result { return V3_OK; },
        [](void*) -> v3_result { return V3_OK; },
    },
    {
        [](void*, v3_tuid classId) -> v3_result {
          if (classId == nullptr) return V3_INVALID_ARG;
          std::memcpy(classId, vst3ids::Controller, sizeof(v3_tuid));
          return V3_OK;
        },
        [](void*, std::int32_t) -> v3_result { return V3_OK; },
        [](void* self, std::int32_t type, std::int32_t direction) -> std::int32_t {
          return Of(self).BusCount(type, direction);
        },
        [](void* self, std::int32_t type, std::int32_t direction, std::int32_t index,
           v3_bus_info* info) -> v3_result {
          if (info == nullptr) return V3_INVALID_ARG;
          return Of(self).BusInfo(type, direction, index, *info);
        },
        [](void*, v3_routing_info*, v3_routing_info*) -> v3_result { return V3_FALSE; },
        [](void* self, std::int32_t type, std::int32_t direction, std::int32_t index, v3_bool state)
            -> v3_result { return Of(self).ActivateBus(type, direction, index, state != 0); },
        [](void* self, v3_bool state) -> v3_result {
          // SetActive allocates the stream; a throw must not cross into the host, so it comes back
          // as V3_NOMEM.
          return vst3::Shielded<v3_result>(V3_NOMEM,
                                           [&] { return Of(self).SetActive(state != 0); });
        },
        [](void* self, v3_bstream** stream) -> v3_result { return Of(self).SetState(stream); },
        [](void* self, v3_bstream** stream) -> v3_result { return Of(self).GetState(stream); },
    },
};

constexpr vst3::TTable<v3_audio_processor> ProcessorTable{
    vst3::Unknown<TProcessor>(),
    {
        [](void* self, v3_speaker_arrangement* inputs, std::int32_t inputCount,
           v3_speaker_arrangement* outputs, std::int32_t outputCount) -> v3_result {
          return Of(self).SetBusArrangements(inputs, inputCount, outputs, outputCount);
        },
        [](void* self, std::int32_t direction, std::int32_t index,
           v3_speaker_arrangement* arrangement) -> v3_result {
          if (arrangement == nullptr) return V3_INVALID_ARG;
          return Of(self).BusArrangement(direction, index, *arrangement);
        },
        [](void*, std::int32_t size) -> v3_result {
          return size == V3_SAMPLE_32 ? V3_OK : V3_FALSE;
        },
        [](void*) -> std::uint32_t { return 0; },
        [](void* self, v3_process_setup* setup) -> v3_result {
          if (setup == nullptr) return V3_INVALID_ARG;
          return Of(self).SetupProcessing(*setup);
        },
        [](void*, v3_bool) -> v3_result { return V3_OK; },
        [](void* self, v3_process_data* data) -> v3_result {
          if (data == nullptr) return V3_INVALID_ARG;
          return Of(self).Process(*data);
        },
        [](void* self) -> std::uint32_t { return Of(self).TailSamples(); },
    },
};

// The plug-in reads nothing of the host's transport.
constexpr vst3::TTable<v3_process_context_requirements> RequirementsTable{
    vst3::Unknown<TProcessor>(),
    {[](void*) -> std::uint32_t { return 0; }},
};

constexpr vst3::TTable<v3_connection_point> ConnectionTable = vst3::Unconnected<TProcessor>();

bool Main(std::int32_t type, std::int32_t index) { return type == V3_AUDIO && index == 0; }

}  // namespace

TQuorvelVst3Processor::TQuorvelVst3Processor()
    : FComponent{&ComponentTable, this},
      FProcessor{&ProcessorTable, this},
      FRequirements{&RequirementsTable, this},
      FConnection{&ConnectionTable, this} {}

// The first three ids share FComponent because its table holds all three interfaces, one extending
// the other. Asking for v3_funknown_iid gives that same pointer each time, which is how a host
// tells that two interfaces belong to one object. An id not listed here leaves null in obj.
v3_result TQuorvelVst3Processor::QueryInterface(const v3_tuid iid, void** obj) {
  if (obj == nullptr) return V3_INVALID_ARG;
  if (vst3::SameId(iid, v3_funknown_iid) || vst3::SameId(iid, v3_plugin_base_iid) ||
      vst3::SameId(iid, v3_component_iid)) {
    return vst3::Give(FComponent, obj);
  }
  if (vst3::SameId(iid, v3_audio_processor_iid)) return vst3::Give(FProcessor, obj);
  if (vst3::SameId(iid, v3_process_context_requirements_iid)) {
    return vst3::Give(FRequirements, obj);
  }
  if (vst3::SameId(iid, v3_connection_point_iid)) return vst3::Give(FConnection, obj);
  *obj = nullptr;
  return V3_NO_INTERFACE;
}

std::int32_t TQuorvelVst3Processor::BusCount(std::int32_t type, std::int32_t direction) const {
  return type == V3_AUDIO && (direction == V3_INPUT || direction == V3_OUTPUT) ? 1 : 0;
}

v3_result TQuorvelVst3Processor::BusInfo(std::int32_t type, std::int32_t direction,
                                         std::int32_t index, v3_bus_info& info) const {
  if (!Main(type, index) || (direction != V3_INPUT && direction != V3_OUTPUT)) {
    return V3_INVALID_ARG;
  }
  info = {};
  info.media_type = V3_AUDIO;
  info.direction = direction;
  const bool input = direction == V3_INPUT;
  // The input follows FLayout, so the answer can change after SetBusArrangements; the output is
  // stereo whatever the input.
  info.channel_count = input ? static_cast<std::int32_t>(InputChannels(FLayout)) : 2;
  vst3params::CopyText(input ? "Input" : "Output", info.bus_name);
  info.bus_type = V3_MAIN;
  info.flags = V3_DEFAULT_ACTIVE;
  return V3_OK;
}

v3_result TQuorvelVst3Processor::ActivateBus(std::int32_t type, std::int32_t direction,
                                             std::int32_t index, bool) {
  // The one bus each way is always there; a host that turns one off gives no buffers for it.
  return Main(type, index) && (direction == V3_INPUT || direction == V3_OUTPUT) ? V3_OK
                                                                                : V3_INVALID_ARG;
}

// The left speaker alone has one bit set and gives mono, left and right together give stereo;
// three speakers, or none, match neither and are refused. A refusal leaves FLayout as it was, and
// the host can ask BusArrangement what stands.
v3_result TQuorvelVst3Processor::SetBusArrangements(const v3_speaker_arrangement* inputs,
                                                    std::int32_t inputCount,
                                                    const v3_speaker_arrangement* outputs,
                                                    std::int32_t outputCount) {
  if (inputs == nullptr || outputs == nullptr || inputCount != 1 || outputCount != 1 ||
      outputs[0] != Stereo) {
    return V3_FALSE;
  }
  // Any one speaker is a mono input (hosts name it as the mono speaker or as the left one).
  if (std::popcount(inputs[0]) == 1) {
    FLayout = TInputLayout::Mono;
  } else if (inputs[0] == Stereo) {
    FLayout = TInputLayout::Stereo;
  } else {
    return V3_FALSE;
  }
  return V3_OK;
}

v3_result TQuorvelVst3Processor::BusArrangement(std::int32_t direction, std::int32_t index,
                                                v3_speaker_arrangement& arrangement) const {
  if (index != 0 || (direction != V3_INPUT && direction != V3_OUTPUT)) return V3_INVALID_ARG;
  arrangement = direction == V3_INPUT && FLayout == TInputLayout::Mono ? Mono : Stereo;
  return V3_OK;
}

// Only keeps the rate: the core and the stream take it at the next SetActive(true), so a running
// stream is not affected. A refused setup leaves the former FRate.
v3_result TQuorvelVst3Processor::SetupProcessing(const v3_process_setup& setup) {
  if (setup.symbolic_sample_size != V3_SAMPLE_32 || !delays::WholeRate(setup.sample_rate)) {
    return V3_FALSE;
  }
  FRate = setup.sample_rate;
  return V3_OK;
}

v3_result TQuorvelVst3Processor::SetActive(bool active) {
  // Nothing is torn down: the stream stays until the next activation replaces it.
  if (!active) return V3_OK;
  const std::optional<std::int32_t> rate = delays::WholeRate(FRate);
  if (!rate) return V3_FALSE;
  // The allocation comes first because it can throw: FCore and the former FStream are then still
  // untouched. The core is started at the rate before the new stream is put in place and started.
  auto stream = std::make_unique<TPlanarStream>(FRate);
  FCore.Start(*rate);
  FStream = std::move(stream);
  FStream->Start();
  return V3_OK;
}

// The bypass is read into a local and stored only once the read succeeds, so a failed load keeps
// the former one. The next block that plays passes it to the stream through SetEnabled.
v3_result TQuorvelVst3Processor::SetState(v3_bstream** stream) {
  bool bypassed = false;
  if (!vst3state::Read(stream, FCore.Values(), bypassed)) return V3_FALSE;
  FBypassed = bypassed;
  return V3_OK;
}

v3_result TQuorvelVst3Processor::GetState(v3_bstream** stream) const {
  return vst3state::Write(FCore.Values(), FBypassed, stream) ? V3_OK : V3_FALSE;
}

// Works from a copy of the current values, at the rate FCore was last started with rather than
// FRate, which may already be meant for the next activation.
std::uint32_t TQuorvelVst3Processor::TailSamples() const {
  std::array<float, QuorvelParamCount> values{};
  for (int i = 0; i < QuorvelParamCount; ++i) values[std::size_t(i)] = FCore.Value(i);
  return static_cast<std::uint32_t>(delays::TailFrames(values, FCore.SampleRate()));
}

// Needs FChanges.Start first. Frames are ignored but their order is kept, so the last change wins:
// bypass on at frame 0 and off at frame 64 ends as off. One call of Next may not hold every
// change, hence the loop until it gives none.
void TQuorvelVst3Processor::Flush() {
  for (std::span<TTimedChange> changes = FChanges.Next(); !changes.empty();
       changes = FChanges.Next()) {
    for (const TTimedChange& change : changes) {
      if (change.Index == TTimedChange::Bypass) {
        FBypassed = change.Value > 0.5f;
      } else {
        FCore.SetValue(change.Index, change.Value);
      }
    }
  }
}

void TQuorvelVst3Processor::ClearOutputs(v3_process_data& data) {
  if (data.nframes <= 0 || data.outputs == nullptr) return;
  const auto frames = static_cast<std::size_t>(data.nframes);
  for (std::int32_t b = 0; b < data.num_output_buses; ++b) {
    v3_audio_bus_buffers& bus = data.outputs[b];
    // channel_buffers_32 and channel_buffers_64 share one union, so this test serves both sample
    // sizes.
    if (bus.channel_buffers_32 == nullptr) continue;
    for (std::int32_t c = 0; c < bus.num_channels; ++c) {
      if (data.symbolic_sample_size == V3_SAMPLE_64) {
        if (double* samples = bus.channel_buffers_64[c]) std::fill_n(samples, frames, 0.0);
      } else if (float* samples = bus.channel_buffers_32[c]) {
        std::fill_n(samples, frames, 0.0f);
      }
    }
    // One bit per channel: two channels give (1 << 2) - 1 = 3. A shift by 64 would be undefined,
    // so from 64 channels on all bits are set directly.
    bus.channel_silence_bitset = bus.num_channels >= 64 ? ~0ull : (1ull << bus.num_channels) - 1;
  }
}

v3_result TQuorvelVst3Processor::Process(v3_process_data& data) {
  // Comes before any return: the cursors left from the last call point at queues the host gave for
  // that call alone.
  FChanges.Start(data.input_params);
  const std::uint32_t needed = InputChannels(FLayout);
  // A bus serves when as many buffers as asked for are all there; further ones are ignored. The
  // count is tested before the pointers are read, so a short array is not overrun.
  const auto given = [](const v3_audio_bus_buffers* buses, std::int32_t count,
                        std::uint32_t channels) {
    if (buses == nullptr || count < 1 || buses[0].channel_buffers_32 == nullptr ||
        buses[0].num_channels < static_cast<std::int32_t>(channels)) {
      return false;
    }
    return std::all_of(buses[0].channel_buffers_32, buses[0].channel_buffers_32 + channels,
                       [](const float* p) { return p != nullptr; });
  };
  if (FStream == nullptr || data.symbolic_sample_size != V3_SAMPLE_32 || data.nframes <= 0 ||
      !given(data.inputs, data.num_input_buses, needed) ||
      !given(data.outputs, data.num_output_buses, 2)) {
    // Nothing to play on (or a flush of parameters alone): the values count from the next block.
    Flush();
    ClearOutputs(data);
    return V3_OK;
  }
  const auto frames = static_cast<std::uint32_t>(data.nframes);
  float* const* in = data.inputs[0].channel_buffers_32;
  float* const* out = data.outputs[0].channel_buffers_32;
  const bool stereo = FLayout == TInputLayout::Stereo;

  std::span<TTimedChange> changes = FChanges.Next();
  // A bypass at the block's first frame is the state a start takes at once.
  for (const TTimedChange& change : changes) {
    if (change.Frame != 0) break;
    if (change.Index == TTimedChange::Bypass) FBypassed = change.Value > 0.5f;
  }
  // A bypass at frame 0 is thus set before the stream runs, while one at frame 64 leaves the start
  // as it was and reaches the stream in changes.
  FStream->SetEnabled(!FBypassed);
  // The changes a block holds more of than fit the list are taken in turns, the audio up to the
  // first change of the next turn processed with each.
  std::uint32_t done = 0;
  for (;;) {
    for (TTimedChange& change : changes) {
      if (change.Index == TTimedChange::Bypass) FBypassed = change.Value > 0.5f;
      // The stream counts frames from the start of the piece it is given: with 300 frames done, a
      // change at 340 becomes 40. One that lies before done is taken at 0, as the unsigned
      // difference would wrap.
      change.Frame = change.Frame > done ? change.Frame - done : 0;
    }
    const std::optional<std::int32_t> next = FChanges.NextFrame();
    // In a block of 512, a next change at 300 ends this piece at 300. One at 600 is clamped to
    // 512; the turns after it carry zero frames but still hand their changes to the stream. The
    // lower bound keeps until - done from wrapping.
    const std::uint32_t until =
        next ? std::clamp(static_cast<std::uint32_t>(*next), done, frames) : frames;
    FStream->Process(FCore, in[0] + done, stereo ? in[1] + done : nullptr, out[0] + done,
                     out[1] + done, until - done, changes);
    done = until;
    if (!next) break;
    changes = FChanges.Next();
  }
  data.outputs[0].channel_silence_bitset = 0;
  return V3_OK;
}
