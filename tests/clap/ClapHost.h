#pragma once
// A CLAP host of the tests' own: it loads the built quorvel.clap as hosts do (dlopen, clap_entry,
// init with the module's path, the plug-in factory) and drives one instance through the C
// interface alone: activation, processing with parameter events timed inside the block, and the
// params, state, audio-ports, latency and tail extensions, on buffers of its own.
#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/plugin-factory.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "tests/support/StereoAudio.h"

namespace claptest {

inline constexpr char MonoId[] = "org.quorvel.chorus";
inline constexpr char StereoId[] = "org.quorvel.chorus-stereo";

// The module, loaded and initialised once per program and kept, as hosts keep it.
class TClapModule {
 public:
  static const TClapModule& Get();
  const clap_plugin_entry_t& Entry() const { return *FEntry; }
  const clap_plugin_factory_t& Factory() const { return *FFactory; }

 private:
  TClapModule();
  ~TClapModule();
  const clap_plugin_entry_t* FEntry = nullptr;
  const clap_plugin_factory_t* FFactory = nullptr;
};

// What a plug-in sees of its host: a name and the params extension, whose flush requests it
// counts; no other extension.
class THost {
 public:
  THost();
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;
  const clap_host_t* Get() const { return &FHost; }
  int FlushRequests() const { return FFlushRequests.load(); }

 private:
  clap_host_t FHost{};
  clap_host_params_t FParams{};
  std::atomic<int> FFlushRequests{0};
};

// A parameter change at a frame of the block it comes with, in the unit the plug-in shows.
struct TParamEvent {
  std::uint32_t Frame;
  clap_id Id;
  double Value;
};

// The host's input list of parameter value events, in the order given (hosts sort them by frame).
class TInputEvents {
 public:
  explicit TInputEvents(std::span<const TParamEvent> events = {});
  TInputEvents(const TInputEvents&) = delete;
  TInputEvents& operator=(const TInputEvents&) = delete;
  const clap_input_events_t* Get() const { return &FList; }

 private:
  std::vector<clap_event_param_value_t> FEvents;
  clap_input_events_t FList{};
};

// An output list of fixed size that keeps the headers of the plug-in's events (without allocating,
// so that it can stand beside a process call under the allocation count).
class TOutputEvents {
 public:
  static constexpr std::size_t Capacity = 64;
  TOutputEvents();
  TOutputEvents(const TOutputEvents&) = delete;
  TOutputEvents& operator=(const TOutputEvents&) = delete;
  const clap_output_events_t* Get() const { return &FList; }
  std::size_t Count() const { return FCount; }

 private:
  std::array<clap_event_header_t, Capacity> FHeaders{};
  std::size_t FCount = 0;
  clap_output_events_t FList{};
};

// An instance of one plug-in of the module, created and initialised; the destructor stops,
// deactivates and destroys it as a host does, unless Destroy came first.
class TInstance {
 public:
  explicit TInstance(const char* id);
  ~TInstance();
  TInstance(const TInstance&) = delete;
  TInstance& operator=(const TInstance&) = delete;

  const clap_plugin_t& Plugin() const { return *FPlugin; }
  const clap_plugin_params_t& Params() const { return *FParams; }
  const clap_plugin_state_t& State() const { return *FState; }
  const clap_plugin_audio_ports_t& AudioPorts() const { return *FPorts; }
  std::uint32_t InputChannels() const { return FInputChannels; }
  THost& Host() { return FHost; }

  bool Activate(double rate, std::uint32_t maxFrames = std::numeric_limits<std::uint32_t>::max());
  void Deactivate();
  bool StartProcessing();
  void StopProcessing();
  // Destroyed as it is, active or not.
  void Destroy();

  // One block: `in` holds InputChannels() channels, `out` two; they may be the same buffers.
  // Allocates nothing.
  clap_process_status Process(const float* const* in, float* const* out, std::uint32_t frames,
                              const clap_input_events_t* events = nullptr,
                              const clap_output_events_t* outEvents = nullptr);

  // The value the host reads for a parameter; NaN when the plug-in gives none.
  double Value(clap_id id) const;
  // params.flush with these events (their frames are of no account there).
  void Flush(std::span<const TParamEvent> events);
  // The state as the plug-in writes it, into a stream that takes at most `piece` bytes a call.
  std::vector<std::uint8_t> Save(std::size_t piece = std::numeric_limits<std::size_t>::max()) const;
  // Loads a state from a stream that gives at most `piece` bytes a call.
  bool Load(std::span<const std::uint8_t> bytes,
            std::size_t piece = std::numeric_limits<std::size_t>::max());

 private:
  THost FHost;
  const clap_plugin_t* FPlugin = nullptr;
  const clap_plugin_params_t* FParams = nullptr;
  const clap_plugin_state_t* FState = nullptr;
  const clap_plugin_audio_ports_t* FPorts = nullptr;
  std::uint32_t FInputChannels = 0;
  bool FActive = false, FProcessing = false;
};

// Stereo output, or a stereo input.
using testsupport::TStereo;

// A parameter change at a frame of the whole stream.
struct TTimedParam {
  std::uint64_t Frame;
  clap_id Id;
  double Value;
};

// Renders the input (the right channel only for a stereo plug-in) in host blocks of the given
// sizes, taken in turn, each change given to the block that holds its frame at its frame there;
// the instance must be active and processing. In place: each block's output written over its
// input buffers.
TStereo Render(TInstance& instance, std::span<const float> left, std::span<const float> right,
               std::span<const std::uint32_t> blocks, std::span<const TTimedParam> changes,
               bool inPlace = false);

// Host block sizes as hosts vary them, from one seed: mostly a few hundred frames, often a handful
// or a single one, now and then more than the plug-in processes in one piece.
std::vector<std::uint32_t> RandomBlocks(std::uint32_t seed, std::size_t count = 256);

// Changes of every parameter over its whole range at random frames of a stream, in the order of
// their frames, a few at once now and then (a host's automation of several lanes), about one
// every `spacing` frames; the ranges as the plug-in gives them.
std::vector<TTimedParam> RandomChanges(const TInstance& instance, std::uint32_t seed,
                                       std::size_t frames, std::size_t spacing);

// The index of the first sample where two signals differ bit for bit, or -1.
long FirstDifference(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace claptest
