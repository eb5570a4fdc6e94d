/*
 * Runs one plug-in instance between the host, the core and the editor. Until Activate has made the
 * stream, Process only takes in values. Process and Flush both read the host's events through
 * ReadChanges and send the editor's through SendOutgoing, so neither may run during the other. The
 * editor's calls write to the core, queue the same change for the host and ask for a flush, as the
 * host may not be processing.
 */
#include "clap/QuorvelClap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clap/ClapEditor.h"
#include "clap/ClapParameters.h"
#include "core/DelayLimits.h"
#include "core/ParameterState.h"

namespace {

// Only exact zeros count, so faint noise or a NaN makes a block sound. A block of no frames is
// silent.
bool Silent(const float* samples, std::uint32_t frames) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    if (samples[i] != 0.0f) return false;
  }
  return true;
}

}  // namespace

TQuorvelClap::TQuorvelClap(const clap_host_t* host, TInputLayout layout)
    : FHost(host), FLayout(layout) {}

// The editor holds a reference to this instance, so it goes while the core and the ring still
// exist.
TQuorvelClap::~TQuorvelClap() { CloseEditor(); }

bool TQuorvelClap::OpenEditor() {
  if (FEditor == nullptr) FEditor = std::make_unique<TClapEditor>(*this);
  return true;
}

void TQuorvelClap::CloseEditor() { FEditor.reset(); }

bool TQuorvelClap::Activate(double sampleRate) {
  const std::optional<std::int32_t> rate = delays::WholeRate(sampleRate);
  if (!rate) return false;
  // Made aside first: if this throws, the core and the stream in use stay as they were.
  auto stream = std::make_unique<TPlanarStream>(sampleRate);
  FCore.Start(*rate);
  FStream = std::move(stream);
  FStream->Start();
  FQuietFrames = 0;
  return true;
}

void TQuorvelClap::Reset() {
  FCore.Restart();
  FQuietFrames = 0;
}

// Returns a view of FChanges, good only until the next call. Events passed over take no place in
// the list. Of 3000 valid parameter events the first call returns 2048 and leaves next at 2048;
// the second returns 952.
std::span<const TTimedChange> TQuorvelClap::ReadChanges(const clap_input_events_t* in,
                                                        std::uint32_t& next) {
  std::size_t count = 0;
  const std::uint32_t size = in != nullptr ? in->size(in) : 0;
  for (; next < size && count < FChanges.size(); ++next) {
    const clap_event_header_t* header = in->get(in, next);
    if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID ||
        header->type != CLAP_EVENT_PARAM_VALUE) {
      continue;
    }
    // The cast holds only because space and type were checked above; other events have other
    // layouts.
    const auto& event = *reinterpret_cast<const clap_event_param_value_t*>(header);
    const TParamInfo* row = clapparams::Row(event.param_id);
    if (row == nullptr) continue;
    const std::optional<float> stored = clapparams::StoredValue(*row, event.value);
    if (!stored) continue;  // not a number: the last value stays
    FChanges[count++] = {header->time, row->Index, *stored};
  }
  return std::span(FChanges).first(count);
}

// An event leaves the ring only once the host has taken it, so a gesture's begin, values and end
// keep their order.
void TQuorvelClap::SendOutgoing(const clap_output_events_t* out) {
  while (const std::optional<TOutgoing> event = FOutgoing.Peek()) {
    if (out == nullptr) {
      FOutgoing.Pop();
      continue;
    }
    bool sent = false;
    if (event->Kind == TOutgoing::TKind::Value) {
      clap_event_param_value_t value{};
      value.header = {sizeof value, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
      value.param_id = event->Param;
      // -1 stands for any note, port, channel or key: the value is the whole parameter's.
      value.note_id = -1;
      value.port_index = value.channel = value.key = -1;
      value.value = event->Value;
      sent = out->try_push(out, &value.header);
    } else {
      clap_event_param_gesture_t gesture{};
      const std::uint16_t type = event->Kind == TOutgoing::TKind::GestureBegin
                                     ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                     : CLAP_EVENT_PARAM_GESTURE_END;
      gesture.header = {sizeof gesture, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
      gesture.param_id = event->Param;
      sent = out->try_push(out, &gesture.header);
    }
    if (!sent) return;  // the host's list is full: the rest goes with the next call
    FOutgoing.Pop();
  }
}

clap_process_status TQuorvelClap::Process(const clap_process_t& process) {
  SendOutgoing(process.out_events);
  const std::uint32_t frames = process.frames_count;
  const std::uint32_t inChannels = InputChannels(FLayout);
  // The order of the tests matters: port counts before the ports, the channel count before the
  // channel pointers it covers.
  const bool connected =
      FStream != nullptr && process.audio_inputs_count >= 1 && process.audio_outputs_count >= 1 &&
      process.audio_inputs[0].data32 != nullptr && process.audio_outputs[0].data32 != nullptr &&
      process.audio_inputs[0].channel_count >= inChannels &&
      process.audio_outputs[0].channel_count >= 2 &&
      std::all_of(process.audio_inputs[0].data32, process.audio_inputs[0].data32 + inChannels,
                  [](const float* p) { return p != nullptr; }) &&
      process.audio_outputs[0].data32[0] != nullptr &&
      process.audio_outputs[0].data32[1] != nullptr;
  if (!connected) {
    // Nothing to play on: the values still count from the next block on.
    Flush(process.in_events, nullptr);
    return CLAP_PROCESS_CONTINUE;
  }
  const float* const* in = process.audio_inputs[0].data32;
  float* const* out = process.audio_outputs[0].data32;
  // Mono stops at the first channel, as in[1] may not exist there.
  const bool quiet =
      Silent(in[0], frames) && (FLayout == TInputLayout::Mono || Silent(in[1], frames));
  FStream->SetEnabled(true);
  // The events a block holds more of than fit the list are taken in turns, the audio up to the
  // first event of the next turn processed with each.
  const clap_input_events_t* events = process.in_events;
  const std::uint32_t eventCount = events != nullptr ? events->size(events) : 0;
  std::uint32_t next = 0;
  std::uint32_t done = 0;
  // Runs at least once, so a block without events is still played. With 3000 parameter events in
  // 512 frames and event 2048 at frame 300, the first turn plays frames 0 to 299, the second 300
  // to 511 with the other 952.
  do {
    std::span<const TTimedChange> changes = ReadChanges(events, next);
    const clap_event_header_t* following = next < eventCount ? events->get(events, next) : nullptr;
    // The clamp keeps a turn from running backwards or past the block, whatever time the event
    // carries.
    const std::uint32_t until =
        following != nullptr ? std::clamp(following->time, done, frames) : frames;
    // Event times count from the block's start, the stream's from the turn's. With done at 300,
    // frame 340 becomes 40 and frame 290 becomes 0.
    for (TTimedChange& change : std::span(FChanges).first(changes.size())) {
      change.Frame = change.Frame > done ? change.Frame - done : 0;
    }
    const float* right = FLayout == TInputLayout::Stereo ? in[1] + done : nullptr;
    FStream->Process(FCore, in[0] + done, right, out[0] + done, out[1] + done, until - done,
                     changes);
    done = until;
  } while (next < eventCount);
  // The feedback's ring as the tail: once the input has been silent for longer, the output is.
  FQuietFrames = quiet ? FQuietFrames + frames : 0;
  return FQuietFrames > TailFrames() ? CLAP_PROCESS_SLEEP : CLAP_PROCESS_CONTINUE;
}

bool TQuorvelClap::ParamValue(clap_id id, double& value) const {
  const TParamInfo* row = clapparams::Row(id);
  if (row == nullptr) return false;
  value = clapparams::PluginValue(*row, FCore.Value(row->Index));
  return true;
}

void TQuorvelClap::Flush(const clap_input_events_t* in, const clap_output_events_t* out) {
  const std::uint32_t size = in != nullptr ? in->size(in) : 0;
  // Each call moves next past at least one event, so the loop ends. Frames are ignored: changes
  // apply at once in list order, and the last one for a parameter wins.
  for (std::uint32_t next = 0; next < size;) {
    for (const TTimedChange& change : ReadChanges(in, next))
      FCore.SetValue(change.Index, change.Value);
  }
  SendOutgoing(out);
}

bool TQuorvelClap::PortInfo(std::uint32_t index, bool input, clap_audio_port_info_t& info) const {
  if (index != 0) return false;
  info = {};
  info.id = 0;
  const bool stereo = !input || FLayout == TInputLayout::Stereo;
  std::strncpy(info.name, input ? "Input" : "Output", sizeof info.name - 1);
  info.flags = CLAP_AUDIO_PORT_IS_MAIN;
  info.channel_count = stereo ? 2 : 1;
  info.port_type = stereo ? CLAP_PORT_STEREO : CLAP_PORT_MONO;
  info.in_place_pair = CLAP_INVALID_ID;
  return true;
}

bool TQuorvelClap::SaveState(const clap_ostream_t& stream) const {
  const state::TBytes bytes = state::Save(FCore.Values());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::int64_t n = stream.write(&stream, bytes.data() + done, bytes.size() - done);
    // A write may take only part of the bytes, hence the loop; a 0 counts as failure, or the loop
    // might never end.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool TQuorvelClap::LoadState(const clap_istream_t& stream) {
  // One byte more than a state, so that a longer stream is seen as one.
  std::array<std::uint8_t, state::Size + 1> bytes{};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::int64_t n = stream.read(&stream, bytes.data() + done, bytes.size() - done);
    if (n < 0) return false;
    // 0 is the end of the stream, not an error. The core's values stay untouched until reading is
    // over.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return state::Load(std::span(bytes).first(done), FCore.Values());
}

std::uint32_t TQuorvelClap::TailFrames() const {
  std::array<float, QuorvelParamCount> values{};
  for (int i = 0; i < QuorvelParamCount; ++i) values[std::size_t(i)] = FCore.Value(i);
  return static_cast<std::uint32_t>(delays::TailFrames(values, FCore.SampleRate()));
}

void TQuorvelClap::EditorChanged(TParamIndex index, float stored) {
  FCore.SetValue(index, stored);
  const double value = clapparams::PluginValue(QuorvelParams[std::size_t(index)], stored);
  FOutgoing.Push({TOutgoing::TKind::Value, static_cast<std::uint32_t>(index), value});
  RequestFlush();
}

// Shares the ring with EditorChanged, which keeps values between their begin and end. The 0.0 is
// filler that SendOutgoing does not read for a gesture.
void TQuorvelClap::EditorGesture(TParamIndex index, bool begins) {
  FOutgoing.Push({begins ? TOutgoing::TKind::GestureBegin : TOutgoing::TKind::GestureEnd,
                  static_cast<std::uint32_t>(index), 0.0});
  RequestFlush();
}

// Asks instead of sending, since only Process and Flush are given an output list. If the host
// lacks the extension, the events wait for its next call.
void TQuorvelClap::RequestFlush() const {
  const auto* params =
      static_cast<const clap_host_params_t*>(FHost->get_extension(FHost, CLAP_EXT_PARAMS));
  if (params != nullptr && params->request_flush != nullptr) params->request_flush(FHost);
}
