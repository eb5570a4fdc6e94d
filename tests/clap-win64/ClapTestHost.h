/*
 * Wraps CLAP's C interfaces in classes that own them, and turns failures into exceptions. A
 * TModule starts the entry and finds the factory, from which a TInstance makes a plug-in with a
 * THost's pointer; the event lists reach process or flush through List(). The structs handed to
 * the plug-in carry `this`, and static functions get back to the object through it. Those objects
 * therefore can't be copied and must outlive their use by the plug-in: declare module, host and
 * instance in this order, so that they are destroyed in reverse.
 */
#pragma once
// What the project's own CLAP test hosts share: the module loaded by path with its entry
// initialised, the host an instance sees (with the extensions a test gives it), an instance of
// one of the module's plug-ins, and the event lists a process call or a flush takes.
#include <clap/entry.h>
#include <clap/events.h>
#include <clap/host.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostlib/LoadedLibrary.h"

namespace clap_test {

class TModule {
 public:
  explicit TModule(const std::string& path) : FLibrary(path) {
    FEntry = static_cast<const clap_plugin_entry_t*>(FLibrary.Symbol("clap_entry"));
    if (FEntry == nullptr) throw std::runtime_error(path + " has no clap_entry");
    // The version is tested first, so an incompatible entry is never called. After a failed init
    // CLAP forbids deinit, so none follows here.
    if (!clap_version_is_compatible(FEntry->clap_version) || !FEntry->init(path.c_str())) {
      throw std::runtime_error(path + ": the entry refuses to start");
    }
    FFactory =
        static_cast<const clap_plugin_factory_t*>(FEntry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (FFactory == nullptr) {
      // A constructor that throws gets no destructor call, so the entry that did start is ended by
      // hand.
      FEntry->deinit();
      throw std::runtime_error(path + " has no plug-in factory");
    }
  }
  // Members are destroyed after this body, so the entry is ended while FLibrary still exists.
  ~TModule() { FEntry->deinit(); }
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  const clap_plugin_factory_t& Factory() const { return *FFactory; }

 private:
  TLoadedLibrary FLibrary;
  const clap_plugin_entry_t* FEntry = nullptr;
  const clap_plugin_factory_t* FFactory = nullptr;
};

// A host that offers only the extensions given to it, and counts the plug-in's requests.
class THost {
 public:
  THost()
      : FHost{CLAP_VERSION_INIT,
              this,
              "Quorvel test host",
              "Quorvel",
              "",
              "1",
              &GetExtension,
              &RequestRestart,
              &RequestProcess,
              &RequestCallback} {}
  THost(const THost&) = delete;
  THost& operator=(const THost&) = delete;

  const clap_host_t* Host() const { return &FHost; }
  // Keeps the pointer and not a copy, so the extension must live as long as the host is used.
  // Offering the same id again replaces the earlier one.
  void Offer(const char* id, const void* extension) { FExtensions[id] = extension; }
  int Requests() const { return FRequests; }

 private:
  static THost& Of(const clap_host_t* host) { return *static_cast<THost*>(host->host_data); }
  static const void* GetExtension(const clap_host_t* host, const char* id) {
    // Looking up a null would build a std::string from it, which is undefined.
    if (id == nullptr) return nullptr;
    const auto found = Of(host).FExtensions.find(id);
    return found != Of(host).FExtensions.end() ? found->second : nullptr;
  }
  // This request and the two below are only counted, together in one number; the host does not act
  // on them.
  static void RequestRestart(const clap_host_t* host) { ++Of(host).FRequests; }
  static void RequestProcess(const clap_host_t* host) { ++Of(host).FRequests; }
  static void RequestCallback(const clap_host_t* host) { ++Of(host).FRequests; }

  clap_host_t FHost;
  std::map<std::string, const void*> FExtensions;
  int FRequests = 0;
};

// One plug-in of the module, created and initialised; destroyed with this.
class TInstance {
 public:
  TInstance(const TModule& module, const THost& host, const std::string& id)
      : FPlugin(module.Factory().create_plugin(&module.Factory(), host.Host(), id.c_str())) {
    if (FPlugin == nullptr) throw std::runtime_error("the factory makes no " + id);
    if (!FPlugin->init(FPlugin)) {
      // As in TModule, the destructor won't run after a throw, and CLAP wants destroy even for a
      // plug-in whose init failed.
      FPlugin->destroy(FPlugin);
      throw std::runtime_error(id + " does not initialise");
    }
  }
  ~TInstance() { FPlugin->destroy(FPlugin); }
  TInstance(const TInstance&) = delete;
  TInstance& operator=(const TInstance&) = delete;

  const clap_plugin_t* Plugin() const { return FPlugin; }
  // The extension, which the test needs: throws when the plug-in has none.
  template <typename Extension>
  const Extension& Get(const char* id) const {
    const auto* extension = static_cast<const Extension*>(FPlugin->get_extension(FPlugin, id));
    if (extension == nullptr) throw std::runtime_error(std::string("no extension ") + id);
    return *extension;
  }

 private:
  const clap_plugin_t* FPlugin;
};

// Parameter value events for one call, in time order.
class TInputEvents {
 public:
  TInputEvents() = default;
  TInputEvents(const TInputEvents&) = delete;
  TInputEvents& operator=(const TInputEvents&) = delete;

  void Clear() { FEvents.clear(); }
  // Events are kept in the order of the calls and not sorted, so the caller adds them by rising
  // time, counted in frames from the start of the block.
  void Add(std::uint32_t time, clap_id param, double value) {
    clap_event_param_value_t event{};
    event.header = {sizeof event, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = param;
    // -1 in these four fields is CLAP's wildcard: the value is for the parameter as a whole and
    // not for a single note, port, channel or key.
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    FEvents.push_back(event);
  }
  const clap_input_events_t* List() const { return &FList; }

 private:
  static const TInputEvents& Of(const clap_input_events_t* list) {
    return *static_cast<const TInputEvents*>(list->ctx);
  }
  static std::uint32_t Size(const clap_input_events_t* list) {
    return static_cast<std::uint32_t>(Of(list).FEvents.size());
  }
  static const clap_event_header_t* Get(const clap_input_events_t* list, std::uint32_t index) {
    // The pointer leads into the vector and is valid until the next Add or Clear. An index past
    // the end gives null.
    return index < Size(list) ? &Of(list).FEvents[index].header : nullptr;
  }

  std::vector<clap_event_param_value_t> FEvents;
  const clap_input_events_t FList{this, &Size, &Get};
};

// What a plug-in sends the host: parameter values and gestures, in order.
struct TSentEvent {
  std::uint16_t Type;
  clap_id Param;
  double Value;  // of a value event
};

class TOutputEvents {
 public:
  TOutputEvents() = default;
  TOutputEvents(const TOutputEvents&) = delete;
  TOutputEvents& operator=(const TOutputEvents&) = delete;

  const clap_output_events_t* List() const { return &FList; }
  std::vector<TSentEvent>& Events() { return FEvents; }

 private:
  static bool TryPush(const clap_output_events_t* list, const clap_event_header_t* header) {
    auto& events = static_cast<TOutputEvents*>(list->ctx)->FEvents;
    // Answers true for what it ignores as well, since false would tell the plug-in that the event
    // could not be taken.
    if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID) return true;
    if (header->type == CLAP_EVENT_PARAM_VALUE) {
      clap_event_param_value_t value;
      // Copies the whole event, of which `header` is the first member. The plug-in's memory may be
      // reused after the call, so only values are kept.
      std::memcpy(&value, header, sizeof value);
      events.push_back({header->type, value.param_id, value.value});
    } else if (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
               header->type == CLAP_EVENT_PARAM_GESTURE_END) {
      clap_event_param_gesture_t gesture;
      std::memcpy(&gesture, header, sizeof gesture);
      // A gesture has no value, so the 0.0 only fills the field; look at Type before using Value.
      events.push_back({header->type, gesture.param_id, 0.0});
    }
    return true;
  }

  std::vector<TSentEvent> FEvents;
  const clap_output_events_t FList{this, &TryPush};
};

}  // namespace clap_test
