/*
 * Plays the host for a VST3 module in tests: it loads the module, makes a processor and controller
 * from its factory, joins them and feeds them audio, parameter changes and state. The objects a
 * host must lend are built here as faces, each a pointer to a constant call table followed by a
 * pointer to its owner; the plug-in calls through the table, and HostSelf leads from the face back
 * to the owner. Calls on these objects mostly just record or replay plain vectors that a test
 * fills or reads. The order in TPlugin's constructor matters: initialise, connect, pass the state,
 * agree on the buses, then set up and activate.
 */
#include "tests/vst3/Vst3Host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vst3test {
namespace {

// A host object's funknown: it lives as long as the test holds it, so its count is for show;
// query_interface finds only the interface it is.
template <class Owner>
constexpr v3_funknown HostUnknown() {
  return {
      [](void* self, const v3_tuid, void** obj) -> v3_result {
        *obj = self;
        return V3_OK;
      },
      [](void*) -> std::uint32_t { return 1; },
      [](void*) -> std::uint32_t { return 1; },
  };
}

}  // namespace

// The 16 bytes in memory order as 32 upper-case hex digits, so a byte 0x0A gives "0A". ClassId
// compares this text exactly, so an id in lower case or with dashes finds nothing.
std::string IdText(const v3_tuid id) {
  std::string text;
  // Two digits and the terminating null that snprintf writes.
  char digits[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", id[i]);
    text += digits;
  }
  return text;
}

// Reads a UTF-16 field of at most 128 units, stopping at a null or at the full length, since a
// full field need not hold a null. Each unit is cut to a char, so only ASCII text comes through
// unchanged.
std::string Text(const std::int16_t* text) {
  std::string out;
  for (std::size_t i = 0; i < 128 && text[i] != 0; ++i) out += static_cast<char>(text[i]);
  return out;
}

// --- the module ---------------------------------------------------------------------------------

TModule::TModule() {
  // RTLD_NOW makes an unresolved symbol fail here, with dlerror's text in the exception, instead
  // of at the first call that needs it.
  FLibrary = dlopen(QUORVEL_VST3_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (FLibrary == nullptr) throw std::runtime_error(dlerror());
  const auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(FLibrary, "ModuleEntry"));
  const auto factory = reinterpret_cast<void* (*)()>(dlsym(FLibrary, "GetPluginFactory"));
  // The module is entered only when both symbols are there, and the factory is asked for only
  // after the entry succeeded.
  if (entry == nullptr || factory == nullptr || !entry(FLibrary)) {
    throw std::runtime_error("the module does not enter");
  }
  FFactory = static_cast<v3_plugin_factory**>(factory());
}

TModule::~TModule() {
  // The exit function is optional: a module that does not export it is simply not told.
  if (const auto exit = reinterpret_cast<bool (*)()>(dlsym(FLibrary, "ModuleExit"))) exit();
}

// One module for the whole test program, loaded at the first call and left at program exit. When
// loading throws, the static stays unmade and the next call tries again.
const TModule& TModule::Get() {
  static const TModule module;
  return module;
}

// Walks the factory's classes until one's id reads as the given text, and returns the raw bytes,
// copied out because info lasts only for one round of the loop. Throws when no class matches.
std::array<std::uint8_t, 16> TModule::ClassId(std::string_view text) const {
  auto& calls = Calls();
  for (std::int32_t i = 0; i < calls.v1.num_classes(FFactory); ++i) {
    v3_class_info info{};
    calls.v1.get_class_info(FFactory, i, &info);
    if (IdText(info.class_id) == text) {
      std::array<std::uint8_t, 16> id{};
      std::memcpy(id.data(), info.class_id, 16);
      return id;
    }
  }
  throw std::runtime_error("no class " + std::string(text));
}

// --- parameter changes --------------------------------------------------------------------------

struct TParamChangesCalls {
  using TQueue = TParamChanges::TQueue;
  static constexpr TTable<v3_param_value_queue> Queue{
      HostUnknown<TQueue>(),
      {
          [](void* self) -> v3_param_id { return HostSelf<TQueue>(self).Id; },
          [](void* self) -> std::int32_t {
            return static_cast<std::int32_t>(HostSelf<TQueue>(self).Points.size());
          },
          [](void* self, std::int32_t index, std::int32_t* offset, double* value) -> v3_result {
            const auto& points = HostSelf<TQueue>(self).Points;
            // An index out of range is refused with offset and value left as they were. The index
            // is tested for being negative before the cast, which would turn -1 into a huge
            // number.
            if (index < 0 || std::size_t(index) >= points.size()) return V3_INVALID_ARG;
            *offset = points[std::size_t(index)].Offset;
            *value = points[std::size_t(index)].Value;
            return V3_OK;
          },
          [](void*, std::int32_t, double, std::int32_t*) -> v3_result { return V3_FALSE; },
      }};
  static constexpr TTable<v3_param_changes> Changes{
      HostUnknown<TParamChanges>(),
      {
          [](void* self) -> std::int32_t {
            return static_cast<std::int32_t>(HostSelf<TParamChanges>(self).FQueues.size());
          },
          [](void* self, std::int32_t index) -> v3_param_value_queue** {
            auto& queues = HostSelf<TParamChanges>(self).FQueues;
            // A null pointer is the answer for an index outside the list; otherwise the plug-in
            // gets the address of the queue's face, which stays valid until the queues are
            // cleared.
            if (index < 0 || std::size_t(index) >= queues.size()) return nullptr;
            return reinterpret_cast<v3_param_value_queue**>(&queues[std::size_t(index)]->Face);
          },
          [](void*, v3_param_id*, std::int32_t*) -> v3_param_value_queue** { return nullptr; },
      }};
};

TParamChanges::TParamChanges() : FFace{&TParamChangesCalls::Changes, this} {}

// Puts the point at the end of the first queue for this parameter, or starts a queue when there is
// none. Nothing is sorted, so points of one parameter must be added in rising offset if the
// plug-in is to see them so.
void TParamChanges::Add(v3_param_id id, std::int32_t offset, double value) {
  for (const auto& queue : FQueues) {
    if (queue->Id == id) {
      queue->Points.push_back({offset, value});
      return;
    }
  }
  AddQueue(id, {{offset, value}});
}

// Adds a queue exactly as given, without looking for one with the same id, so a test can also send
// two queues for one parameter, an empty one or points out of order.
void TParamChanges::AddQueue(v3_param_id id, std::vector<TPoint> points) {
  // Held by pointer because the face stores the queue's own address and the plug-in is handed the
  // face's: when FQueues grows, only the pointers move and the queues stay put.
  auto queue = std::make_unique<TQueue>();
  queue->Face = {&TParamChangesCalls::Queue, queue.get()};
  queue->Id = id;
  queue->Points = std::move(points);
  FQueues.push_back(std::move(queue));
}

// --- streams ------------------------------------------------------------------------------------

struct TStreamCalls {
  static constexpr TTable<v3_bstream> Stream{
      HostUnknown<TStream>(),
      {
          [](void* self, void* buffer, std::int32_t size, std::int32_t* read) -> v3_result {
            TStream& s = HostSelf<TStream>(self);
            // The least of what is asked, what is left and the chunk, so a caller meets short
            // reads. With 10 bytes, the position at 8, a size of 4 and a chunk of 3, it reads 2.
            // The position never passes the end, which keeps the subtraction from wrapping.
            const std::size_t n = std::min<std::size_t>(
                {std::size_t(std::max(size, 0)), s.FBytes.size() - s.FAt, std::size_t(s.FChunk)});
            // An empty vector may give a null pointer, which memcpy must not get even for no
            // bytes.
            if (n > 0) std::memcpy(buffer, s.FBytes.data() + s.FAt, n);
            s.FAt += n;
            if (read != nullptr) *read = static_cast<std::int32_t>(n);
            // Reading at the end is no error: it succeeds with a count of 0, and the count is how
            // the caller learns of the end.
            return V3_OK;
          },
          [](void* self, void* buffer, std::int32_t size, std::int32_t* written) -> v3_result {
            TStream& s = HostSelf<TStream>(self);
            const auto* bytes = static_cast<const std::uint8_t*>(buffer);
            const std::size_t n = std::min<std::size_t>(std::size_t(size), std::size_t(s.FChunk));
            // Bytes go to the end wherever the position stands, and the position follows them
            // there. Reading back what was written therefore needs a rewind or a seek first.
            s.FBytes.insert(s.FBytes.end(), bytes, bytes + n);
            s.FAt = s.FBytes.size();
            if (written != nullptr) *written = static_cast<std::int32_t>(n);
            return V3_OK;
          },
          [](void* self, std::int64_t pos, std::int32_t mode, std::int64_t* result) -> v3_result {
            TStream& s = HostSelf<TStream>(self);
            // A mode that is neither set nor current counts from the end.
            const std::int64_t base = mode == V3_SEEK_SET   ? 0
                                      : mode == V3_SEEK_CUR ? std::int64_t(s.FAt)
                                                            : std::int64_t(s.FBytes.size());
            // Clamped to the stream, which keeps the rule that reads rely on. With 10 bytes, -3
            // from the end gives 7, and 20 past the current position gives 10.
            s.FAt = std::size_t(std::clamp<std::int64_t>(base + pos, 0, s.FBytes.size()));
            if (result != nullptr) *result = std::int64_t(s.FAt);
            return V3_OK;
          },
          [](void* self, std::int64_t* pos) -> v3_result {
            *pos = std::int64_t(HostSelf<TStream>(self).FAt);
            return V3_OK;
          },
      }};
};

TStream::TStream(std::vector<std::uint8_t> bytes, std::int32_t chunk)
    : FFace{&TStreamCalls::Stream, this}, FBytes(std::move(bytes)), FChunk(chunk) {}

// --- the component handler ----------------------------------------------------------------------

struct THandlerCalls {
  static constexpr TTable<v3_component_handler> Handler{
      {
          [](void* self, const v3_tuid, void** obj) -> v3_result {
            *obj = self;
            // The pointer handed out counts as a reference, so the plug-in owes a release for it.
            // The count is only a record for tests: reaching 0 frees nothing.
            ++HostSelf<THandler>(self).FReferences;
            return V3_OK;
          },
          [](void* self) -> std::uint32_t {
            return std::uint32_t(++HostSelf<THandler>(self).FReferences);
          },
          [](void* self) -> std::uint32_t {
            return std::uint32_t(--HostSelf<THandler>(self).FReferences);
          },
      },
      {
          [](void* self, v3_param_id id) -> v3_result {
            // All four kinds of call go into one list in the order they arrive, so a test can
            // check that values fall between a begin and an end.
            HostSelf<THandler>(self).FEdits.push_back({TEdit::TKind::Begin, id, 0});
            return V3_OK;
          },
          [](void* self, v3_param_id id, double value) -> v3_result {
            HostSelf<THandler>(self).FEdits.push_back({TEdit::TKind::Perform, id, value});
            return V3_OK;
          },
          [](void* self, v3_param_id id) -> v3_result {
            HostSelf<THandler>(self).FEdits.push_back({TEdit::TKind::End, id, 0});
            return V3_OK;
          },
          [](void* self, std::int32_t flags) -> v3_result {
            // A restart names no parameter: the id is 0 and the flags travel in the value, which a
            // double holds exactly for any 32-bit integer.
            HostSelf<THandler>(self).FEdits.push_back({TEdit::TKind::Restart, 0, double(flags)});
            return V3_OK;
          },
      }};
};

THandler::THandler() : FFace{&THandlerCalls::Handler, this} {}

// --- the editor's frame and run loop ------------------------------------------------------------

struct TFrameCalls {
  static constexpr TTable<v3_run_loop> Loop{
      {
          [](void*, const v3_tuid, void**) -> v3_result { return V3_NO_INTERFACE; },
          [](void* self) -> std::uint32_t {
            // The loop is a second face of the same TFrame with its own count, so a test can tell
            // whether the view let go of the loop.
            return std::uint32_t(++HostSelf<TFrame>(self).FLoopReferences);
          },
          [](void* self) -> std::uint32_t {
            return std::uint32_t(--HostSelf<TFrame>(self).FLoopReferences);
          },
      },
      {
          [](void* self, v3_event_handler** handler, int fd) -> v3_result {
            HostSelf<TFrame>(self).FWatches.emplace_back(handler, fd);
            return V3_OK;
          },
          [](void* self, v3_event_handler** handler) -> v3_result {
            auto& watches = HostSelf<TFrame>(self).FWatches;
            const auto it = std::find_if(watches.begin(), watches.end(),
                                         [&](const auto& w) { return w.first == handler; });
            // Removing a handler that is not registered gives V3_FALSE and changes nothing. Of
            // several registrations of one handler, the first goes.
            if (it == watches.end()) return V3_FALSE;
            watches.erase(it);
            return V3_OK;
          },
          [](void* self, v3_timer_handler** handler, std::uint64_t) -> v3_result {
            // The interval is dropped: time passes only when a test calls Tick, and each Tick
            // fires every registered timer once.
            HostSelf<TFrame>(self).FTimers.push_back(handler);
            return V3_OK;
          },
          [](void* self, v3_timer_handler** handler) -> v3_result {
            auto& timers = HostSelf<TFrame>(self).FTimers;
            const auto it = std::find(timers.begin(), timers.end(), handler);
            if (it == timers.end()) return V3_FALSE;
            timers.erase(it);
            return V3_OK;
          },
      }};
  static constexpr TTable<v3_plugin_frame> Frame{
      {
          [](void* self, const v3_tuid iid, void** obj) -> v3_result {
            TFrame& frame = HostSelf<TFrame>(self);
            // Without a run loop the request falls through to V3_NO_INTERFACE, so one class can
            // stand for hosts that offer a loop and hosts that do not.
            if (std::memcmp(iid, v3_run_loop_iid, 16) == 0 && frame.FWithRunLoop) {
              *obj = &frame.FLoop;
              ++frame.FLoopReferences;
              return V3_OK;
            }
            if (std::memcmp(iid, v3_plugin_frame_iid, 16) == 0) {
              *obj = self;
              return V3_OK;
            }
            *obj = nullptr;
            return V3_NO_INTERFACE;
          },
          [](void*) -> std::uint32_t { return 1; },
          [](void*) -> std::uint32_t { return 1; },
      },
      {[](void* self, v3_plugin_view**, v3_view_rect* rect) -> v3_result {
        // The wish is noted and accepted, but the view is not called back with a new size.
        HostSelf<TFrame>(self).FResizes.push_back(*rect);
        return V3_OK;
      }}};
};

TFrame::TFrame(bool withRunLoop)
    : FFace{&TFrameCalls::Frame, this},
      FLoop{&TFrameCalls::Loop, this},
      FWithRunLoop(withRunLoop) {}

// One turn of the run loop: the timers, then the watched descriptors. Descriptors are not polled,
// so a handler is called even when nothing waits to be read.
void TFrame::Tick() {
  // Goes over a copy, as does the loop below, because a handler may register or unregister during
  // its call, which would invalidate iterators into the member lists.
  for (v3_timer_handler** timer : std::vector(FTimers))
    Calls<v3_timer_handler>(timer).on_timer(timer);
  for (const auto& [handler, fd] : std::vector(FWatches)) {
    Calls<v3_event_handler>(handler).on_fd_is_set(handler, fd);
  }
}

// --- the plug-in --------------------------------------------------------------------------------

v3_component& TPlugin::ComponentCalls() const {
  // The object's table holds the funknown, base and component calls one after another; the cast to
  // the whole table is what lets the component part be picked out.
  return (*reinterpret_cast<v3_component_cpp**>(FComponent))->comp;
}
v3_edit_controller& TPlugin::ControllerCalls() const {
  return (*reinterpret_cast<v3_edit_controller_cpp**>(FController))->ctrl;
}

TPlugin::TPlugin(TOptions options) : FStereo(options.Stereo) {
  const TModule& module = TModule::Get();
  auto& factory = module.Calls().v1;
  void* object = nullptr;
  if (factory.create_instance(module.Factory(), module.ClassId(ProcessorId).data(),
                              v3_component_iid, &object) != V3_OK) {
    throw std::runtime_error("no processor");
  }
  FComponent = static_cast<v3_component**>(object);
  auto& base = (*reinterpret_cast<v3_component_cpp**>(FComponent))->base;
  // Initialised before anything else is asked of it, and with no host context.
  base.initialize(FComponent, nullptr);
  FProcessor = Query<v3_audio_processor>(FComponent, v3_audio_processor_iid);

  v3_tuid controllerId{};
  // The processor itself names the controller class that belongs to it, so only the processor's id
  // is fixed here.
  ComponentCalls().get_controller_class_id(FComponent, controllerId);
  if (factory.create_instance(module.Factory(), controllerId, v3_edit_controller_iid, &object) !=
      V3_OK) {
    throw std::runtime_error("no controller");
  }
  FController = static_cast<v3_edit_controller**>(object);
  (*reinterpret_cast<v3_edit_controller_cpp**>(FController))->base.initialize(FController, nullptr);

  // Connected as hosts connect them, and the controller told the processor's state.
  auto** one = Query<v3_connection_point>(FComponent, v3_connection_point_iid);
  auto** other = Query<v3_connection_point>(FController, v3_connection_point_iid);
  if (one == nullptr || other == nullptr) throw std::runtime_error("no connection points");
  Calls<v3_connection_point>(one).connect(one, other);
  Calls<v3_connection_point>(other).connect(other, one);
  // Query gave a reference to each connection point for the calls above; these are given back at
  // once, as the connection is the plug-in's own affair from here.
  Release(one);
  Release(other);
  TStream state;
  ComponentCalls().get_state(FComponent, state.Get());
  // Writing left the position at the end, so without this the controller would read an empty
  // state.
  state.Rewind();
  ControllerCalls().set_component_state(FController, state.Get());

  // Only the input varies, mono or stereo; the output is stereo in both cases. The arrangement is
  // settled before setup and activation.
  v3_speaker_arrangement in = options.Stereo ? (V3_SPEAKER_L | V3_SPEAKER_R) : V3_SPEAKER_M;
  v3_speaker_arrangement out = V3_SPEAKER_L | V3_SPEAKER_R;
  if (ProcessorCalls().set_bus_arrangements(FProcessor, &in, 1, &out, 1) != V3_OK) {
    throw std::runtime_error("arrangement refused");
  }
  if (options.Activate) {
    // Setup must come before activation, and the || keeps a refused setup from being followed by
    // it.
    if (Setup(options.Rate) != V3_OK || SetActive(true) != V3_OK) {
      throw std::runtime_error("not activated");
    }
    ProcessorCalls().set_processing(FProcessor, 1);
  }
}

TPlugin::~TPlugin() {
  // Undoes the constructor in reverse: processing off, inactive, both halves terminated, then the
  // references released. A plug-in never activated skips the first two steps.
  if (FActive) {
    ProcessorCalls().set_processing(FProcessor, 0);
    SetActive(false);
  }
  (*reinterpret_cast<v3_edit_controller_cpp**>(FController))->base.terminate(FController);
  (*reinterpret_cast<v3_component_cpp**>(FComponent))->base.terminate(FComponent);
  Release(FController);
  Release(FProcessor);
  Release(FComponent);
}

v3_result TPlugin::Setup(double rate, std::int32_t sampleSize) {
  // 4096 is the largest block announced, so no later Process call may pass more frames than that.
  v3_process_setup setup{V3_REALTIME, sampleSize, 4096, rate};
  return ProcessorCalls().setup_processing(FProcessor, &setup);
}

v3_result TPlugin::SetActive(bool active) {
  const v3_result result = ComponentCalls().set_active(FComponent, active ? 1 : 0);
  // Changes only on success, so that FActive tells the destructor what the plug-in really
  // accepted.
  if (result == V3_OK) FActive = active;
  return result;
}

v3_result TPlugin::Process(float** inputs, std::int32_t inChannels, float** outputs,
                           std::int32_t outChannels, std::int32_t frames, TParamChanges* changes) {
  // The bus structures live on the stack and only point at the caller's buffers, which must hold
  // for the length of the call.
  v3_audio_bus_buffers in{};
  in.num_channels = inChannels;
  in.channel_buffers_32 = inputs;
  v3_audio_bus_buffers out{};
  out.num_channels = outChannels;
  out.channel_buffers_32 = outputs;
  v3_process_data data{};
  data.process_mode = V3_REALTIME;
  data.symbolic_sample_size = V3_SAMPLE_32;
  data.nframes = frames;
  // A null array means no bus at all, not a bus without channels. With both null the call carries
  // parameter changes and no audio.
  data.num_input_buses = inputs != nullptr ? 1 : 0;
  data.num_output_buses = outputs != nullptr ? 1 : 0;
  data.inputs = inputs != nullptr ? &in : nullptr;
  data.outputs = outputs != nullptr ? &out : nullptr;
  data.input_params = changes != nullptr ? changes->Get() : nullptr;
  return ProcessorCalls().process(FProcessor, &data);
}

// Plays a whole signal through in blocks whose sizes repeat in turn, the last cut to fit: sizes 64
// and 100 over 200 frames give 64, 100 and 36. blocks must not be empty and needs a size above 0,
// or the loop would not advance. For a stereo plug-in, right must be at least as long as left.
TStereo TPlugin::Run(std::span<const float> left, std::span<const float> right,
                     std::span<const std::uint32_t> blocks, std::span<const TChange> changes) {
  TStereo out{std::vector<float>(left.size()), std::vector<float>(left.size())};
  // Copied because Process takes pointers to non-const samples.
  std::vector<float> inLeft(left.begin(), left.end()), inRight(right.begin(), right.end());
  TParamChanges queues;
  std::size_t next = 0, block = 0;
  for (std::size_t done = 0; done < left.size(); ++block) {
    const std::size_t n = std::min<std::size_t>(blocks[block % blocks.size()], left.size() - done);
    // Emptied for each block, or points already sent would be sent again.
    queues.Clear();
    // Takes the changes that fall before this block's end. They must be sorted by frame, since the
    // walk stops at the first later one; a change at or past the signal's end is never sent.
    for (; next < changes.size() && changes[next].Frame < done + n; ++next) {
      const TChange& c = changes[next];
      // From a frame in the signal to an offset in the block: frame 70 in a block starting at 64
      // gives 6. A frame before the block gives 0 instead of wrapping below zero.
      queues.Add(c.Id, static_cast<std::int32_t>(c.Frame - std::min<std::size_t>(c.Frame, done)),
                 Normalised(c.Id, c.Plain));
    }
    float* in[] = {inLeft.data() + done, FStereo ? inRight.data() + done : nullptr};
    float* outs[] = {out.Left.data() + done, out.Right.data() + done};
    // A refused block fails the test but does not stop the run, so the output keeps its full
    // length.
    EXPECT_EQ(Process(in, FStereo ? 2 : 1, outs, 2, static_cast<std::int32_t>(n), &queues), V3_OK);
    done += n;
  }
  return out;
}

// The controller does the conversion, so tests can give plain values without repeating the
// parameter ranges.
double TPlugin::Normalised(v3_param_id id, double plain) const {
  return ControllerCalls().plain_parameter_to_normalised(FController, id, plain);
}
double TPlugin::Plain(v3_param_id id, double normalised) const {
  return ControllerCalls().normalised_parameter_to_plain(FController, id, normalised);
}

// The state as raw bytes, from a fresh stream; a refusal fails the test and still returns whatever
// was written.
std::vector<std::uint8_t> TPlugin::ProcessorState() const {
  TStream stream;
  EXPECT_EQ(ComponentCalls().get_state(FComponent, stream.Get()), V3_OK);
  return stream.Bytes();
}
std::vector<std::uint8_t> TPlugin::ControllerState() const {
  TStream stream;
  EXPECT_EQ(ControllerCalls().get_state(FController, stream.Get()), V3_OK);
  return stream.Bytes();
}

}  // namespace vst3test
