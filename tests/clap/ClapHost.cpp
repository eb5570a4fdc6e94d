/*
 * Loads the plug-in module through its C entry and plays the host to it: hands it callbacks and
 * event lists, runs blocks through an instance, and makes seeded test data. An instance takes its
 * factory from the module singleton, so creating the first one loads the module. The C callback
 * tables carry a pointer back to the C++ object that owns them, from which captureless lambdas
 * recover their state. Processing follows activation and then the start of processing, and
 * teardown runs the other way. Render cuts a whole stream into blocks and turns stream frames into
 * block frames, which lets one list of changes serve any block sizes.
 */
#include "tests/clap/ClapHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <stdexcept>

namespace claptest {

// The static is built on the first call; if the constructor throws, the next call tries again.
const TClapModule& TClapModule::Get() {
  static const TClapModule module;
  return module;
}

TClapModule::TClapModule() {
  // RTLD_LOCAL, as hosts load plug-ins: the module must bring everything it needs itself.
  void* handle = dlopen(QUORVEL_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error(dlerror());
  FEntry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
  if (FEntry == nullptr) throw std::runtime_error("no clap_entry");
  // The version is checked before anything is called through the entry, and init must succeed
  // before a factory may be asked for.
  if (!clap_version_is_compatible(FEntry->clap_version) || !FEntry->init(QUORVEL_CLAP_PATH)) {
    throw std::runtime_error("the entry refused to start");
  }
  FFactory = static_cast<const clap_plugin_factory_t*>(FEntry->get_factory(CLAP_PLUGIN_FACTORY_ID));
  if (FFactory == nullptr) throw std::runtime_error("no plug-in factory");
}

// Not unloaded: a host unloads a module at its end, when nothing of it runs any more.
TClapModule::~TClapModule() { FEntry->deinit(); }

THost::THost() {
  FHost.clap_version = CLAP_VERSION;
  // The callbacks are plain C function pointers and can capture nothing, so they find their THost
  // here. A copied THost would still point to the old one.
  FHost.host_data = this;
  FHost.name = "Quorvel test host";
  FHost.vendor = "Quorvel";
  FHost.url = "";
  FHost.version = "1";
  FHost.get_extension = [](const clap_host_t* host, const char* id) -> const void* {
    auto* self = static_cast<THost*>(host->host_data);
    return std::strcmp(id, CLAP_EXT_PARAMS) == 0 ? &self->FParams : nullptr;
  };
  FHost.request_restart = [](const clap_host_t*) {};
  FHost.request_process = [](const clap_host_t*) {};
  FHost.request_callback = [](const clap_host_t*) {};
  FParams.rescan = [](const clap_host_t*, clap_param_rescan_flags) {};
  FParams.clear = [](const clap_host_t*, clap_id, clap_param_clear_flags) {};
  FParams.request_flush = [](const clap_host_t* host) {
    ++static_cast<THost*>(host->host_data)->FFlushRequests;
  };
}

TInputEvents::TInputEvents(std::span<const TParamEvent> events) {
  for (const TParamEvent& e : events) {
    clap_event_param_value_t v{};
    // Positional, in CLAP's order: size, time, space, type, flags.
    v.header = {sizeof v, e.Frame, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    v.param_id = e.Id;
    // In CLAP, -1 is the wildcard for note, port, channel and key, so the value applies to the
    // whole parameter and not to one voice.
    v.note_id = -1;
    v.port_index = v.channel = v.key = -1;
    v.value = e.Value;
    FEvents.push_back(v);
  }
  FList.ctx = this;
  FList.size = [](const clap_input_events_t* list) {
    return static_cast<std::uint32_t>(static_cast<const TInputEvents*>(list->ctx)->FEvents.size());
  };
  FList.get = [](const clap_input_events_t* list,
                 std::uint32_t index) -> const clap_event_header_t* {
    const auto& events = static_cast<const TInputEvents*>(list->ctx)->FEvents;
    // The header is the event's first member, so the plug-in can cast this pointer to the full
    // event once it has read the type. The pointers stay valid because FEvents does not change
    // after construction.
    return index < events.size() ? &events[index].header : nullptr;
  };
}

TOutputEvents::TOutputEvents() {
  FList.ctx = this;
  FList.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event) {
    auto* self = static_cast<TOutputEvents*>(list->ctx);
    // When 64 headers are held, a further event is refused and the count stays. Just the header is
    // copied, so its size field still gives the length of the whole event, whose value is not
    // kept.
    if (self->FCount == Capacity) return false;
    self->FHeaders[self->FCount++] = *event;
    return true;
  };
}

TInstance::TInstance(const char* id) {
  const clap_plugin_factory_t& factory = TClapModule::Get().Factory();
  // The plug-in keeps using this host until it is destroyed. FHost is a member, and so outlives
  // the destroy call in the destructor's body.
  FPlugin = factory.create_plugin(&factory, FHost.Get(), id);
  if (FPlugin == nullptr) throw std::runtime_error(std::string("not created: ") + id);
  if (!FPlugin->init(FPlugin)) throw std::runtime_error("init failed");
  FParams =
      static_cast<const clap_plugin_params_t*>(FPlugin->get_extension(FPlugin, CLAP_EXT_PARAMS));
  FState = static_cast<const clap_plugin_state_t*>(FPlugin->get_extension(FPlugin, CLAP_EXT_STATE));
  FPorts = static_cast<const clap_plugin_audio_ports_t*>(
      FPlugin->get_extension(FPlugin, CLAP_EXT_AUDIO_PORTS));
  if (FParams == nullptr || FState == nullptr || FPorts == nullptr) {
    throw std::runtime_error("an extension is missing");
  }
  clap_audio_port_info_t info{};
  if (!FPorts->get(FPlugin, 0, true, &info)) throw std::runtime_error("no input port");
  FInputChannels = info.channel_count;
}

TInstance::~TInstance() {
  if (FPlugin == nullptr) return;
  // Both calls do nothing unless their flag is set, so an instance at any stage is taken down in
  // the order CLAP asks for.
  StopProcessing();
  Deactivate();
  FPlugin->destroy(FPlugin);
}

bool TInstance::Activate(double rate, std::uint32_t maxFrames) {
  // A refused activation leaves the flag false, so no deactivate follows it.
  FActive = FPlugin->activate(FPlugin, rate, 1, maxFrames);
  return FActive;
}

void TInstance::Deactivate() {
  if (FActive) FPlugin->deactivate(FPlugin);
  FActive = false;
}

bool TInstance::StartProcessing() {
  FProcessing = FPlugin->start_processing(FPlugin);
  return FProcessing;
}

void TInstance::StopProcessing() {
  if (FProcessing) FPlugin->stop_processing(FPlugin);
  FProcessing = false;
}

void TInstance::Destroy() {
  FPlugin->destroy(FPlugin);
  // Null makes the destructor return early instead of destroying twice. The other methods call
  // through FPlugin and must not be used after this.
  FPlugin = nullptr;
}

clap_process_status TInstance::Process(const float* const* in, float* const* out,
                                       std::uint32_t frames, const clap_input_events_t* events,
                                       const clap_output_events_t* outEvents) {
  static const TInputEvents none;
  static const clap_output_events_t sink{
      nullptr, [](const clap_output_events_t*, const clap_event_header_t*) { return true; }};
  // CLAP has one buffer struct for both directions, with non-const channels, hence the cast. The
  // null second field means no 64-bit samples are offered.
  const clap_audio_buffer_t input{const_cast<float**>(in), nullptr, FInputChannels, 0, 0};
  clap_audio_buffer_t output{const_cast<float**>(out), nullptr, 2, 0, 0};
  clap_process_t process{};
  // -1 tells the plug-in that no steady time is available; the transport stays null, which means a
  // free-running host.
  process.steady_time = -1;
  process.frames_count = frames;
  process.audio_inputs = &input;
  process.audio_outputs = &output;
  process.audio_inputs_count = 1;
  process.audio_outputs_count = 1;
  process.in_events = events != nullptr ? events : none.Get();
  process.out_events = outEvents != nullptr ? outEvents : &sink;
  return FPlugin->process(FPlugin, &process);
}

double TInstance::Value(clap_id id) const {
  double value = 0;
  return FParams->get_value(FPlugin, id, &value) ? value : std::numeric_limits<double>::quiet_NaN();
}

void TInstance::Flush(std::span<const TParamEvent> events) {
  const TInputEvents list(events);
  TOutputEvents out;
  FParams->flush(FPlugin, list.Get(), out.Get());
}

namespace {

struct TWriting {
  std::vector<std::uint8_t> Bytes;
  std::size_t Piece;
};

struct TReading {
  std::span<const std::uint8_t> Bytes;
  std::size_t Piece;
  std::size_t Done = 0;
};

}  // namespace

std::vector<std::uint8_t> TInstance::Save(std::size_t piece) const {
  TWriting writing{{}, piece};
  const clap_ostream_t stream{
      &writing,
      [](const clap_ostream_t* s, const void* buffer, std::uint64_t size) -> std::int64_t {
        auto* w = static_cast<TWriting*>(s->ctx);
        // Short writes make the plug-in continue where it stopped: 10 bytes with a piece of 4
        // arrive as 4, 4 and 2.
        const std::size_t n = std::min<std::size_t>(size, w->Piece);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        w->Bytes.insert(w->Bytes.end(), bytes, bytes + n);
        return static_cast<std::int64_t>(n);
      }};
  if (!FState->save(FPlugin, &stream)) return {};
  return writing.Bytes;
}

bool TInstance::Load(std::span<const std::uint8_t> bytes, std::size_t piece) {
  TReading reading{bytes, piece};
  const clap_istream_t stream{
      &reading, [](const clap_istream_t* s, void* buffer, std::uint64_t size) -> std::int64_t {
        auto* r = static_cast<TReading*>(s->ctx);
        // Done never passes the size, so the subtraction cannot wrap. At the end n is 0, which
        // CLAP reads as end of stream.
        const std::size_t n =
            std::min({static_cast<std::size_t>(size), r->Piece, r->Bytes.size() - r->Done});
        // An empty span may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (n > 0) std::memcpy(buffer, r->Bytes.data() + r->Done, n);
        r->Done += n;
        return static_cast<std::int64_t>(n);
      }};
  return FState->load(FPlugin, &stream);
}

TStereo Render(TInstance& instance, std::span<const float> left, std::span<const float> right,
               std::span<const std::uint32_t> blocks, std::span<const TTimedParam> changes,
               bool inPlace) {
  // The left channel sets the length; for a stereo plug-in the right one must be at least as long.
  const std::size_t frames = left.size();
  const bool stereo = instance.InputChannels() == 2;
  std::vector<float> inLeft(left.begin(), left.end()), inRight;
  if (stereo) inRight.assign(right.begin(), right.end());
  TStereo out{std::vector<float>(frames), std::vector<float>(frames)};
  if (inPlace) {
    out.Left = inLeft;
    if (stereo) out.Right = inRight;
  }
  std::size_t next = 0;  // the first change not yet given
  std::size_t turn = 0;
  for (std::size_t done = 0; done < frames; ++turn) {
    // The sizes are reused in a cycle and the last block is cut to fit: 1000 frames in blocks of
    // 301 give 301, 301, 301 and 97. The list must not be empty, and a list of nothing but zeros
    // would never finish.
    const auto n = static_cast<std::uint32_t>(
        std::min<std::size_t>(blocks[turn % blocks.size()], frames - done));
    std::vector<TParamEvent> events;
    // Changes must be sorted by frame, since next only moves forward. With blocks of 301, a change
    // at 1234 falls in the block starting at 1204 and is sent at frame 30. Changes at or past the
    // end of the stream are never sent.
    for (; next < changes.size() && changes[next].Frame < done + n; ++next) {
      const TTimedParam& c = changes[next];
      events.push_back({static_cast<std::uint32_t>(c.Frame - done), c.Id, c.Value});
    }
    const TInputEvents list(events);
    float* const outs[] = {out.Left.data() + done, out.Right.data() + done};
    if (inPlace) {
      instance.Process(outs, outs, n, list.Get());
    } else {
      const float* const ins[] = {inLeft.data() + done, stereo ? inRight.data() + done : nullptr};
      instance.Process(ins, outs, n, list.Get());
    }
    done += n;
  }
  return out;
}

std::vector<std::uint32_t> RandomBlocks(std::uint32_t seed, std::size_t count) {
  std::mt19937 random(seed);
  std::vector<std::uint32_t> blocks(count);
  for (std::uint32_t& block : blocks) {
    const auto kind = std::uniform_int_distribution<int>(0, 9)(random);
    // Three draws in ten give 1 to 8 frames, five give 9 to 700 and two give 701 to 5000. No size
    // is zero, so Render always advances.
    const auto [low, high] = kind < 3   ? std::pair(1u, 8u)
                             : kind < 8 ? std::pair(9u, 700u)
                                        : std::pair(701u, 5000u);
    block = std::uniform_int_distribution<std::uint32_t>(low, high)(random);
  }
  return blocks;
}

std::vector<TTimedParam> RandomChanges(const TInstance& instance, std::uint32_t seed,
                                       std::size_t frames, std::size_t spacing) {
  std::mt19937 random(seed);
  const std::uint32_t count = instance.Params().count(&instance.Plugin());
  std::vector<TTimedParam> changes;
  // A group of three can overshoot the target by up to two: with a target of 12, a group added at
  // 11 ends at 14. Spacing must not be zero; a stream shorter than it gets no changes.
  while (changes.size() < frames / spacing) {
    const std::uint64_t frame = std::uniform_int_distribution<std::uint64_t>(0, frames - 1)(random);
    const int together = std::uniform_int_distribution<int>(0, 5)(random) == 0 ? 3 : 1;
    for (int i = 0; i < together; ++i) {
      clap_param_info_t info{};
      const auto index = std::uniform_int_distribution<std::uint32_t>(0, count - 1)(random);
      instance.Params().get_info(&instance.Plugin(), index, &info);
      double value = std::uniform_real_distribution<double>(info.min_value, info.max_value)(random);
      // Stepped parameters take whole values; over a range of 0 to 3, a draw of 1.5 becomes 2.
      if (info.flags & CLAP_PARAM_IS_STEPPED) value = std::round(value);
      changes.push_back({frame, info.id, value});
    }
  }
  // Stable, so changes at the same frame keep the order they were drawn in; this matters when a
  // group picks one parameter twice.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TTimedParam& a, const TTimedParam& b) { return a.Frame < b.Frame; });
  return changes;
}

long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // Comparing bits tells 0.0 from -0.0 and lets identical NaNs match, neither of which == would
    // do.
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
      return static_cast<long>(i);
  }
  // When one signal is a prefix of the other, the shorter length is the answer: 100 and 120
  // samples that agree give 100.
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

}  // namespace claptest
