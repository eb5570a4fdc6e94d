// The module's entry points and its factory of the plug-in's two classes: the processor (an
// audio effect) and its edit controller. Exported: GetPluginFactory, and the module's start and
// end (ModuleEntry and ModuleExit on Linux, InitDll and ExitDll on Windows); nothing else. No
// exception leaves the module.
#include <travesty/factory.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "vst3/QuorvelVst3Controller.h"
#include "vst3/QuorvelVst3Processor.h"
#include "vst3/Vst3Ids.h"
#include "vst3/Vst3Parameters.h"

namespace {

constexpr std::string_view Vendor = "Quorvel";
constexpr std::string_view SdkVersion = "VST 3.7";
constexpr std::int32_t ManyInstances = 0x7FFFFFFF;
constexpr std::int32_t UnicodeFactory = 0x10;

// What the two classes differ in; the vendor, version and cardinality are the same for both.
struct TClass {
  const std::uint8_t* Id;
  std::string_view Category, Name, SubCategories;
};
constexpr TClass Classes[] = {
    {vst3ids::Processor, "Audio Module Class", "Quorvel", "Fx|Modulation"},
    {vst3ids::Controller, "Component Controller Class", "Quorvel", ""},
};
constexpr std::int32_t ClassCount = std::size(Classes);

// Cuts text that is too long and ends it with a zero: a field of 8 keeps at most 7 characters.
template <std::size_t N>
void Copy(std::string_view text, char (&to)[N]) {
  const std::size_t n = std::min(text.size(), N - 1);
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}
template <std::size_t N>
void Copy(std::string_view text, std::int16_t (&to)[N]) {
  // wide holds 128 units, so a larger field would read past its end. A field of 64 takes the first
  // 63 and the loop writes the final zero.
  static_assert(N == 128 || N == 64);
  std::int16_t wide[128];
  vst3params::CopyText(text, wide);
  for (std::size_t i = 0; i < N; ++i) to[i] = i + 1 < N ? wide[i] : 0;
}

// The host's index is checked here, so ClassInfo meets null for -1 or 2.
const TClass* ClassAt(std::int32_t index) {
  return index >= 0 && index < ClassCount ? &Classes[index] : nullptr;
}

v3_result FactoryInfo(v3_factory_info* info) {
  if (info == nullptr) return V3_INVALID_ARG;
  *info = {};
  Copy(Vendor, info->vendor);
  info->flags = UnicodeFactory;
  return V3_OK;
}

// One body for the three class info structs. The overloads of Copy pick narrow or wide text by the
// field's type, and the plain v3_class_info skips the constexpr branch because it lacks those
// fields.
template <class TInfo>
v3_result ClassInfo(std::int32_t index, TInfo* info) {
  const TClass* c = ClassAt(index);
  if (info == nullptr || c == nullptr) return V3_INVALID_ARG;
  *info = {};
  std::memcpy(info->class_id, c->Id, sizeof(v3_tuid));
  info->cardinality = ManyInstances;
  Copy(c->Category, info->category);
  Copy(c->Name, info->name);
  if constexpr (!std::is_same_v<TInfo, v3_class_info>) {
    Copy(c->SubCategories, info->sub_categories);
    Copy(Vendor, info->vendor);
    Copy(QUORVEL_VERSION, info->version);
    Copy(SdkVersion, info->sdk_version);
  }
  return V3_OK;
}

// An object starts with one reference and a query that succeeds adds a second, so the Unref after
// it leaves the host's alone; when the query fails, the Unref takes the last one and the object
// goes. instance is nulled first, so a throw or an unknown class leaves null there.
v3_result CreateInstance(const v3_tuid classId, const v3_tuid iid, void** instance) {
  if (classId == nullptr || iid == nullptr || instance == nullptr) return V3_INVALID_ARG;
  *instance = nullptr;
  return vst3::Shielded<v3_result>(V3_NOMEM, [&]() -> v3_result {
    if (vst3::SameId(classId, vst3ids::Processor)) {
      auto* processor = new TQuorvelVst3Processor;
      const v3_result result = processor->QueryInterface(iid, instance);
      processor->Unref();  // the reference the host took, if it took one, holds it
      return result;
    }
    if (vst3::SameId(classId, vst3ids::Controller)) {
      auto* controller = new TQuorvelVst3Controller;
      const v3_result result = controller->QueryInterface(iid, instance);
      controller->Unref();
      return result;
    }
    return V3_NO_INTERFACE;
  });
}

// Table must stay the first member: the host takes the factory's address as a pointer to its table
// pointer.
struct TFactory {
  const v3_plugin_factory_cpp* Table;

  v3_result QueryInterface(const v3_tuid iid, void** obj) {
    if (obj == nullptr) return V3_INVALID_ARG;
    // One pointer answers all four ids, as the table holds the three factory interfaces one after
    // another, each extending the one before.
    if (vst3::SameId(iid, v3_funknown_iid) || vst3::SameId(iid, v3_plugin_factory_iid) ||
        vst3::SameId(iid, v3_plugin_factory_2_iid) || vst3::SameId(iid, v3_plugin_factory_3_iid)) {
      *obj = this;
      return V3_OK;
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
  }
};

// The factory lives as long as the module: its count is for show.
constexpr v3_plugin_factory_cpp FactoryTable{
    {
        [](void* self, const v3_tuid iid, void** obj) -> v3_result {
          return static_cast<TFactory*>(self)->QueryInterface(iid, obj);
        },
        [](void*) -> std::uint32_t { return 1; },
        [](void*) -> std::uint32_t { return 1; },
    },
    {
        [](void*, v3_factory_info* info) { return FactoryInfo(info); },
        [](void*) { return ClassCount; },
        [](void*, std::int32_t index, v3_class_info* info) { return ClassInfo(index, info); },
        [](void*, const v3_tuid classId, const v3_tuid iid, void** instance) {
          return CreateInstance(classId, iid, instance);
        },
    },
    {[](void*, std::int32_t index, v3_class_info_2* info) { return ClassInfo(index, info); }},
    {
        [](void*, std::int32_t index, v3_class_info_3* info) { return ClassInfo(index, info); },
        [](void*, v3_funknown**) -> v3_result { return V3_OK; },
    },
};

// One static object, so GetPluginFactory gives out the same pointer at each call.
TFactory Factory{&FactoryTable};

}  // namespace

#if defined(_WIN32)
#define QUORVEL_VST3_EXPORT extern "C"
#else
// Default visibility keeps these names exported even when a build hides symbols by default.
#define QUORVEL_VST3_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QUORVEL_VST3_EXPORT void* GetPluginFactory() { return &Factory; }

#if defined(_WIN32)
QUORVEL_VST3_EXPORT bool InitDll() { return true; }
QUORVEL_VST3_EXPORT bool ExitDll() { return true; }
#else
// Nothing to set up or free here: Factory holds only the address of a constant table, and the
// argument is not needed.
QUORVEL_VST3_EXPORT bool ModuleEntry(void*) { return true; }
QUORVEL_VST3_EXPORT bool ModuleExit() { return true; }
#endif
