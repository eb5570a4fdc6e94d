// The CLAP entry point: the factory of the two plug-ins (mono input, and stereo input fed as its
// channels' mix), each a TQuorvelClap behind the C interface, with its extensions. No exception
// leaves the module.
#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>
#include <clap/plugin-features.h>

#include <cstring>
#include <memory>

#include "clap/ClapEditor.h"
#include "clap/ClapHandle.h"
#include "core/Shielded.h"
#include "clap/ClapParameters.h"
#include "clap/ClapTail.h"
#include "clap/QuorvelClap.h"

namespace {

// A host reads a feature list up to its null entry, so the nullptr must stay last.
const char* const MonoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_CHORUS,
                                    CLAP_PLUGIN_FEATURE_FLANGER, CLAP_PLUGIN_FEATURE_MONO, nullptr};
const char* const StereoFeatures[] = {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_CHORUS,
                                      CLAP_PLUGIN_FEATURE_FLANGER, CLAP_PLUGIN_FEATURE_STEREO,
                                      nullptr};

constexpr const char* Description =
    "Chorus and flanger for bass: the low end stays dry and centred while the rest sweeps.";

// CreatePlugin goes by position: entry 0 is mono, the other stereo, so the two must change
// together. Hosts keep the ids in their sessions, and a changed id would leave a saved session
// without its plug-in. The casts only drop the arrays' const for the field's type; nothing may
// write through them.
const clap_plugin_descriptor_t Descriptors[] = {
    {CLAP_VERSION_INIT, "org.quorvel.chorus", "Quorvel", "Quorvel", "", "", "", QUORVEL_VERSION,
     Description, const_cast<const char**>(MonoFeatures)},
    {CLAP_VERSION_INIT, "org.quorvel.chorus-stereo", "Quorvel (stereo in)", "Quorvel", "", "", "",
     QUORVEL_VERSION, Description, const_cast<const char**>(StereoFeatures)},
};

// Goes through plugin_data, so it holds only between CreatePlugin and Destroy.
TQuorvelClap& Of(const clap_plugin_t* plugin) { return ClapInstance(plugin); }

// Parameters.
std::uint32_t ParamsCount(const clap_plugin_t*) { return clapparams::Count; }
bool ParamsInfo(const clap_plugin_t*, std::uint32_t index, clap_param_info_t* info) {
  return info != nullptr && clapparams::Info(index, *info);
}
bool ParamsValue(const clap_plugin_t* plugin, clap_id id, double* value) {
  return value != nullptr && Of(plugin).ParamValue(id, *value);
}
// Needs no instance, as the text depends on the row and the given value alone. Formatting builds a
// string, whose allocation may throw; the host then sees false.
bool ParamsValueToText(const clap_plugin_t*, clap_id id, double value, char* display,
                       std::uint32_t size) {
  const TParamInfo* row = clapparams::Row(id);
  return row != nullptr &&
         Shielded(false, [&] { return clapparams::ValueToText(*row, value, display, size); });
}
bool ParamsTextToValue(const clap_plugin_t* plugin, clap_id id, const char* display,
                       double* value) {
  const TParamInfo* row = clapparams::Row(id);
  if (row == nullptr || value == nullptr) return false;
  return Shielded(false, [&] {
    std::array<float, QuorvelParamCount> values{};
    // The parser gets all current values besides the row, read from the core at each call.
    for (int i = 0; i < QuorvelParamCount; ++i) values[std::size_t(i)] = Of(plugin).Core().Value(i);
    const std::optional<double> v = clapparams::TextToValue(*row, display, values);
    // Written only for text that parses; on a refusal the host's variable keeps what it had.
    if (v) *value = *v;
    return v.has_value();
  });
}
// By CLAP's rules this never runs during Process, which lets both use one change list and the
// reading end of the outgoing ring without a lock.
void ParamsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                 const clap_output_events_t* out) {
  Of(plugin).Flush(in, out);
}
const clap_plugin_params_t Params{ParamsCount,       ParamsInfo,        ParamsValue,
                                  ParamsValueToText, ParamsTextToValue, ParamsFlush};

// Audio ports.
std::uint32_t PortsCount(const clap_plugin_t* plugin, bool input) {
  return Of(plugin).PortCount(input);
}
bool PortsGet(const clap_plugin_t* plugin, std::uint32_t index, bool input,
              clap_audio_port_info_t* info) {
  return info != nullptr && Of(plugin).PortInfo(index, input, *info);
}
const clap_plugin_audio_ports_t AudioPorts{PortsCount, PortsGet};

// State.
bool StateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
  return stream != nullptr && Shielded(false, [&] { return Of(plugin).SaveState(*stream); });
}
bool StateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) {
  return stream != nullptr && Shielded(false, [&] { return Of(plugin).LoadState(*stream); });
}
const clap_plugin_state_t State{StateSave, StateLoad};

// Zero tells the host that there is no delay to make up for on other tracks.
std::uint32_t LatencyGet(const clap_plugin_t*) { return 0; }
const clap_plugin_latency_t Latency{LatencyGet};

// Worked out from the current values at each call, so the answer moves with the controls.
std::uint32_t TailGet(const clap_plugin_t* plugin) { return Of(plugin).TailFrames(); }
const TClapPluginTail Tail{TailGet};

// The plug-in.
bool Init(const clap_plugin_t*) { return true; }
// The temporary unique_ptr takes back the handle that CreatePlugin released and frees it at the
// end of the statement, together with the instance and an editor still open. The clap_plugin_t
// lies inside that handle, so the pointer is dead afterwards.
void Destroy(const clap_plugin_t* plugin) {
  std::unique_ptr<TClapHandle>(static_cast<TClapHandle*>(plugin->plugin_data));
}
// The host's smallest and largest block sizes are ignored; only the rate counts. Activate
// allocates, and a throw there becomes false.
bool Activate(const clap_plugin_t* plugin, double rate, std::uint32_t, std::uint32_t) {
  return Shielded(false, [&] { return Of(plugin).Activate(rate); });
}
void Deactivate(const clap_plugin_t* plugin) { Of(plugin).Deactivate(); }
bool StartProcessing(const clap_plugin_t*) { return true; }
void StopProcessing(const clap_plugin_t*) {}
void Reset(const clap_plugin_t* plugin) { Of(plugin).Reset(); }
clap_process_status Process(const clap_plugin_t* plugin, const clap_process_t* process) {
  if (process == nullptr) return CLAP_PROCESS_ERROR;
  return Of(plugin).Process(*process);
}
// Compares the text and not the pointers, since the host may pass its own copy of an id. The
// tables are constants shared by both plug-ins and all instances; nullptr means that the extension
// is not supported.
const void* Extension(const clap_plugin_t*, const char* id) {
  if (id == nullptr) return nullptr;
  if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &Params;
  if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0) return &AudioPorts;
  if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &State;
  if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &Latency;
  if (std::strcmp(id, ClapExtTail) == 0) return &Tail;
  if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &claped::Gui;
  if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &claped::Timer;
  return nullptr;
}
void OnMainThread(const clap_plugin_t* plugin) { Of(plugin).OnMainThread(); }

// The factory.
std::uint32_t PluginCount(const clap_plugin_factory_t*) { return std::size(Descriptors); }
const clap_plugin_descriptor_t* PluginDescriptor(const clap_plugin_factory_t*,
                                                 std::uint32_t index) {
  return index < std::size(Descriptors) ? &Descriptors[index] : nullptr;
}
const clap_plugin_t* CreatePlugin(const clap_plugin_factory_t*, const clap_host_t* host,
                                  const char* id) {
  // An incompatible host is turned away before anything of it is stored or called.
  if (host == nullptr || id == nullptr || !clap_version_is_compatible(host->clap_version)) {
    return nullptr;
  }
  for (std::size_t i = 0; i < std::size(Descriptors); ++i) {
    if (std::strcmp(id, Descriptors[i].id) != 0) continue;
    // The handle owns what is made until the last line, so a throw on the way frees it and the
    // host gets nullptr.
    return Shielded<const clap_plugin_t*>(nullptr, [&] {
      auto handle = std::make_unique<TClapHandle>();
      const TInputLayout layout = i == 0 ? TInputLayout::Mono : TInputLayout::Stereo;
      handle->Instance = std::make_unique<TQuorvelClap>(host, layout);
      // The host keeps both pointers for the plug-in's life: the descriptor is static, and the
      // handle stays at one place on the heap.
      handle->Plugin = {&Descriptors[i], handle.get(),   Init,  Destroy, Activate,  Deactivate,
                        StartProcessing, StopProcessing, Reset, Process, Extension, OnMainThread};
      // Ownership passes to the host here; Destroy takes it back.
      return &handle.release()->Plugin;
    });
  }
  return nullptr;
}
const clap_plugin_factory_t Factory{PluginCount, PluginDescriptor, CreatePlugin};

// Nothing is set up for the module as a whole, so the path goes unused and EntryDeinit has nothing
// to undo.
bool EntryInit(const char*) { return true; }
void EntryDeinit() {}
const void* EntryFactory(const char* id) {
  return id != nullptr && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &Factory : nullptr;
}

}  // namespace

// A host looks this symbol up by name in the loaded module, so the name must stay unmangled and
// exported. From here it asks for Factory, makes a plug-in there, and then works through the
// pointers in the clap_plugin_t.
extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry{CLAP_VERSION_INIT, EntryInit,
                                                            EntryDeinit, EntryFactory};
