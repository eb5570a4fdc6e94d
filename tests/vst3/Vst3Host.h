#pragma once
// A VST3 host of the tests' own: it loads the built module as hosts do (dlopen, ModuleEntry,
// GetPluginFactory) and drives the plug-in through the C interface alone: the processor and the
// controller made from the factory, initialised and connected, the processor set up, activated
// and fed blocks with parameter queues; the host's own objects (parameter changes, streams, the
// component handler, the editor's frame and run loop) as plain C++ objects behind the tables.
#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/message.h>
#include <travesty/unit.h>
#include <travesty/view.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/BassInput.h"
#include "tests/support/StereoAudio.h"
#include "tests/vst3/Vst3Calls.h"

namespace vst3test {

inline constexpr v3_param_id BypassId = 100;
inline constexpr v3_param_id ProgramId = 101;
inline constexpr char ProcessorId[] = "5C069F2E5B864EF396077F2EC9C3BD63";
inline constexpr char ControllerId[] = "1564B248B7374CB895D86E5C4C47FFC1";

// A class id as hosts print it.
std::string IdText(const v3_tuid id);
std::string Text(const std::int16_t* text);

// The module, loaded and entered once per program and kept, as hosts keep it.
class TModule {
 public:
  static const TModule& Get();
  v3_plugin_factory** Factory() const { return FFactory; }
  v3_plugin_factory_cpp& Calls() const {
    return **reinterpret_cast<v3_plugin_factory_cpp**>(FFactory);
  }
  // The class id whose text is given.
  std::array<std::uint8_t, 16> ClassId(std::string_view text) const;

 private:
  TModule();
  ~TModule();
  void* FLibrary = nullptr;
  v3_plugin_factory** FFactory = nullptr;
};

// One parameter's points for a process call.
struct TPoint {
  std::int32_t Offset;
  double Value;
};

// The process call's input parameter changes: a queue per parameter, as hosts send them.
class TParamChanges {
 public:
  TParamChanges();
  TParamChanges(const TParamChanges&) = delete;
  TParamChanges& operator=(const TParamChanges&) = delete;
  // A point on the queue of the id (a new queue for a new id), in the order given.
  void Add(v3_param_id id, std::int32_t offset, double value);
  // A second queue for an id that has one already.
  void AddQueue(v3_param_id id, std::vector<TPoint> points);
  void Clear() { FQueues.clear(); }
  bool Empty() const { return FQueues.empty(); }
  v3_param_changes** Get() { return reinterpret_cast<v3_param_changes**>(&FFace); }

 private:
  struct TQueue {
    THostFace<TQueue, v3_param_value_queue> Face;
    v3_param_id Id;
    std::vector<TPoint> Points;
  };
  THostFace<TParamChanges, v3_param_changes> FFace;
  std::vector<std::unique_ptr<TQueue>> FQueues;
  friend struct TParamChangesCalls;
};

// A stream over bytes in memory; reads of at most `chunk` bytes each, as some hosts' streams.
class TStream {
 public:
  explicit TStream(std::vector<std::uint8_t> bytes = {}, std::int32_t chunk = 1 << 30);
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  v3_bstream** Get() { return reinterpret_cast<v3_bstream**>(&FFace); }
  const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
  void Rewind() { FAt = 0; }

 private:
  THostFace<TStream, v3_bstream> FFace;
  std::vector<std::uint8_t> FBytes;
  std::size_t FAt = 0;
  std::int32_t FChunk;
  friend struct TStreamCalls;
};

// What the controller told the host.
struct TEdit {
  enum class TKind { Begin, Perform, End, Restart } Kind;
  v3_param_id Id;
  double Value;  // Perform: normalised; Restart: the flags
};

class THandler {
 public:
  THandler();
  THandler(const THandler&) = delete;
  THandler& operator=(const THandler&) = delete;
  v3_component_handler** Get() { return reinterpret_cast<v3_component_handler**>(&FFace); }
  std::vector<TEdit> Take() { return std::exchange(FEdits, {}); }
  int References() const { return FReferences; }

 private:
  THostFace<THandler, v3_component_handler> FFace;
  std::vector<TEdit> FEdits;
  int FReferences = 0;
  friend struct THandlerCalls;
};

// The editor's frame and, through it, the host's run loop: it keeps the timers and watches the
// view registers and calls them when asked; it records resize requests.
class TFrame {
 public:
  explicit TFrame(bool withRunLoop = true);
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;
  v3_plugin_frame** Get() { return reinterpret_cast<v3_plugin_frame**>(&FFace); }
  // Calls every timer and every watch once, as the loop does when they are due.
  void Tick();
  std::size_t Timers() const { return FTimers.size(); }
  std::size_t Watches() const { return FWatches.size(); }
  std::vector<v3_view_rect> Resizes() const { return FResizes; }
  int RunLoopReferences() const { return FLoopReferences; }

 private:
  THostFace<TFrame, v3_plugin_frame> FFace;
  THostFace<TFrame, v3_run_loop> FLoop;
  bool FWithRunLoop;
  std::vector<v3_timer_handler**> FTimers;
  std::vector<std::pair<v3_event_handler**, int>> FWatches;
  std::vector<v3_view_rect> FResizes;
  int FLoopReferences = 0;
  friend struct TFrameCalls;
};

using testsupport::TStereo;

// A parameter change at a frame of the whole run, in the plain value the host shows (for the
// bypass and the program change, their step).
struct TChange {
  std::uint32_t Frame;
  v3_param_id Id;
  double Plain;
};

// The plug-in as a host holds it: processor and controller made, initialised and connected; the
// processor arranged (mono or stereo in, stereo out), set up at the rate and activated unless told
// otherwise. Everything is undone in the destructor.
class TPlugin {
 public:
  struct TOptions {
    bool Stereo = false;
    double Rate = 44100;
    bool Activate = true;
  };
  TPlugin() : TPlugin(TOptions{}) {}
  explicit TPlugin(TOptions options);
  ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  v3_component** Component() const { return FComponent; }
  v3_audio_processor** Processor() const { return FProcessor; }
  v3_edit_controller** Controller() const { return FController; }
  v3_component& ComponentCalls() const;
  v3_audio_processor& ProcessorCalls() const { return Calls<v3_audio_processor>(FProcessor); }
  v3_edit_controller& ControllerCalls() const;

  v3_result Setup(double rate, std::int32_t sampleSize = V3_SAMPLE_32);
  v3_result SetActive(bool active);
  // One process call on the host's buffers (nullptr for a missing channel list).
  v3_result Process(float** inputs, std::int32_t inChannels, float** outputs,
                    std::int32_t outChannels, std::int32_t frames, TParamChanges* changes);

  // The input (one channel, or two for a stereo input) through the plug-in in host blocks of
  // the given sizes (cycled), the changes on the queues of the blocks they fall in.
  TStereo Run(std::span<const float> left, std::span<const float> right,
              std::span<const std::uint32_t> blocks, std::span<const TChange> changes = {});
  TStereo Run(std::span<const float> mono, std::uint32_t block,
              std::span<const TChange> changes = {}) {
    const std::uint32_t blocks[] = {block};
    return Run(mono, {}, blocks, changes);
  }

  double Normalised(v3_param_id id, double plain) const;
  double Plain(v3_param_id id, double normalised) const;
  std::vector<std::uint8_t> ProcessorState() const;
  std::vector<std::uint8_t> ControllerState() const;

 private:
  bool FStereo;
  v3_component** FComponent = nullptr;
  v3_audio_processor** FProcessor = nullptr;
  v3_edit_controller** FController = nullptr;
  bool FActive = false;
};

using testsupport::Bass;

}  // namespace vst3test
