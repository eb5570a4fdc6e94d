/*
 * Serves the host and the editor from one set of parameter values. Three constant tables of C
 * functions stand for the controller, unit and connection interfaces; their entries recover the
 * object and forward to its methods, or answer directly where no state is involved. FValues holds
 * stored units while bypass and program are kept normalised, so parameter values are converted on
 * their way to and from the host. A program change by the host asks it to read the values again;
 * editor changes are reported through the handler, if one is set.
 */
#include "vst3/QuorvelVst3Controller.h"

#include <cmath>
#include <cstring>

#include "core/Presets.h"
#include "vst3/Vst3Editor.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3State.h"

namespace {

using TController = TQuorvelVst3Controller;
// Here self is the face the host called through, not the controller itself, so entries that need
// the object must come through here.
TController& Of(void* self) { return vst3::Self<TController>(self); }

// Entries are matched to the interface by position, so their order is fixed by the travesty
// structs: base calls, then plug-in start and end, then the controller's own.
constexpr v3_edit_controller_cpp ControllerTable{
    vst3::Unknown<TController>(),
    {
        [](void*, v3_funknown**) -> v3_result { return V3_OK; },
        [](void* self) -> v3_result { return Of(self).Terminate(); },
    },
    {
        [](void* self, v3_bstream** stream) -> v3_result {
          return Of(self).SetComponentState(stream);
        },
        [](void* self, v3_bstream** stream) -> v3_result { return Of(self).SetState(stream); },
        [](void* self, v3_bstream** stream) -> v3_result { return Of(self).GetState(stream); },
        [](void*) -> std::int32_t { return vst3params::Count; },
        [](void*, std::int32_t index, v3_param_info* info) -> v3_result {
          if (info == nullptr) return V3_INVALID_ARG;
          return vst3params::Info(index, *info) ? V3_OK : V3_INVALID_ARG;
        },
        [](void* self, v3_param_id id, double normalised, v3_str_128 text) -> v3_result {
          if (text == nullptr) return V3_INVALID_ARG;
          // Building text can throw, and an exception must not cross into the host's C calls;
          // V3_FALSE is what Shielded is given to answer instead.
          return vst3::Shielded<v3_result>(
              V3_FALSE, [&] { return Of(self).StringForValue(id, normalised, text); });
        },
        [](void* self, v3_param_id id, std::int16_t* text, double* normalised) -> v3_result {
          if (text == nullptr || normalised == nullptr) return V3_INVALID_ARG;
          return vst3::Shielded<v3_result>(
              V3_FALSE, [&] { return Of(self).ValueForString(id, text, *normalised); });
        },
        [](void*, v3_param_id id, double normalised) -> double {
          return vst3params::PlainOfNormalised(id, normalised);
        },
        [](void*, v3_param_id id, double plain) -> double {
          return vst3params::NormalisedOfPlain(id, plain);
        },
        [](void* self, v3_param_id id) -> double { return Of(self).Normalised(id); },
        [](void* self, v3_param_id id, double normalised) -> v3_result {
          return Of(self).SetNormalised(id, normalised);
        },
        [](void* self, v3_component_handler** handler) -> v3_result {
          return Of(self).SetComponentHandler(handler);
        },
        [](void* self, const char* name) -> v3_plugin_view** {
          return vst3::Shielded<v3_plugin_view**>(nullptr,
                                                  [&] { return Of(self).CreateView(name); });
        },
    },
};

// Steps lie between programs, so there is one more program than steps and the last index equals
// ProgramSteps.
constexpr std::int32_t PresetCount = vst3params::ProgramSteps + 1;

constexpr vst3::TTable<v3_unit_information> UnitsTable{
    vst3::Unknown<TController>(),
    {
        [](void*) -> std::int32_t { return 1; },
        [](void*, std::int32_t index, v3_unit_info* info) -> v3_result {
          if (info == nullptr || index != 0) return V3_INVALID_ARG;
          *info = {};
          info->id = vst3params::RootUnit;
          info->parent_unit_id = -1;
          vst3params::CopyText("Quorvel", info->name);
          info->program_list_id = vst3params::ProgramList;
          return V3_OK;
        },
        [](void*) -> std::int32_t { return 1; },
        [](void*, std::int32_t index, v3_program_list_info* info) -> v3_result {
          if (info == nullptr || index != 0) return V3_INVALID_ARG;
          *info = {};
          info->id = vst3params::ProgramList;
          vst3params::CopyText("Presets", info->name);
          info->programCount = PresetCount;
          return V3_OK;
        },
        [](void*, std::int32_t list, std::int32_t program, v3_str_128 name) -> v3_result {
          // The range is checked first because a negative program would become a huge index in the
          // cast to std::size_t.
          if (name == nullptr || list != vst3params::ProgramList || program < 0 ||
              program >= PresetCount) {
            return V3_INVALID_ARG;
          }
          return vst3::Shielded<v3_result>(V3_FALSE, [&] {
            vst3params::CopyText(Presets()[std::size_t(program)].Title(), name);
            return V3_OK;
          });
        },
        [](void*, std::int32_t, std::int32_t, const char*, v3_str_128) -> v3_result {
          // Programs carry no attributes; the two entries after this likewise report no pitch
          // names.
          return V3_FALSE;
        },
        [](void*, std::int32_t, std::int32_t) -> v3_result { return V3_FALSE; },
        [](void*, std::int32_t, std::int32_t, std::int16_t, v3_str_128) -> v3_result {
          return V3_FALSE;
        },
        [](void*) -> std::int32_t { return vst3params::RootUnit; },
        [](void*, std::int32_t unit) -> v3_result {
          return unit == vst3params::RootUnit ? V3_OK : V3_FALSE;
        },
        [](void*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t* unit) -> v3_result {
          if (unit == nullptr) return V3_INVALID_ARG;
          *unit = vst3params::RootUnit;
          return V3_OK;
        },
        [](void*, std::int32_t, std::int32_t, v3_bstream**) -> v3_result {
          return V3_NOT_IMPLEMENTED;
        },
    },
};

constexpr vst3::TTable<v3_connection_point> ConnectionTable = vst3::Unconnected<TController>();

}  // namespace

// Each face pairs its table with this object's address, so the object must stay where it is while
// the host holds any of them.
TQuorvelVst3Controller::TQuorvelVst3Controller()
    : FController{&ControllerTable, this},
      FUnits{&UnitsTable, this},
      FConnection{&ConnectionTable, this} {
  for (const TParamInfo& row : QuorvelParams) FValues.Set(row.Index, row.Default);
}

TQuorvelVst3Controller::~TQuorvelVst3Controller() { ReleaseHandler(); }

// The base, plug-in and edit controller ids share FController because its table starts with those
// calls in order; a request for the base id thus gets the same pointer each time, as COM identity
// requires. An unknown id clears obj.
v3_result TQuorvelVst3Controller::QueryInterface(const v3_tuid iid, void** obj) {
  if (obj == nullptr) return V3_INVALID_ARG;
  if (vst3::SameId(iid, v3_funknown_iid) || vst3::SameId(iid, v3_plugin_base_iid) ||
      vst3::SameId(iid, v3_edit_controller_iid)) {
    return vst3::Give(FController, obj);
  }
  if (vst3::SameId(iid, v3_unit_information_iid)) return vst3::Give(FUnits, obj);
  if (vst3::SameId(iid, v3_connection_point_iid)) return vst3::Give(FConnection, obj);
  *obj = nullptr;
  return V3_NO_INTERFACE;
}

// Clearing the pointer makes a second call do nothing, so Terminate and the destructor can both
// come here.
void TQuorvelVst3Controller::ReleaseHandler() {
  if (FHandler != nullptr) vst3::Release(FHandler);
  FHandler = nullptr;
}

v3_result TQuorvelVst3Controller::Terminate() {
  ReleaseHandler();
  return V3_OK;
}

// The processor's state is in the controller's own format, so one reader serves both.
v3_result TQuorvelVst3Controller::SetComponentState(v3_bstream** stream) {
  return SetState(stream);
}

v3_result TQuorvelVst3Controller::SetState(v3_bstream** stream) {
  bool bypassed = false;
  // Bypass is read into a local and taken over only after a successful read; FProgram is not part
  // of the state and keeps its value.
  if (!vst3state::Read(stream, FValues, bypassed)) return V3_FALSE;
  FBypass = bypassed ? 1.0 : 0.0;
  return V3_OK;
}

v3_result TQuorvelVst3Controller::GetState(v3_bstream** stream) const {
  return vst3state::Write(FValues, FBypass >= 0.5, stream) ? V3_OK : V3_FALSE;
}

std::array<float, QuorvelParamCount> TQuorvelVst3Controller::Values() const {
  std::array<float, QuorvelParamCount> values{};
  for (int i = 0; i < QuorvelParamCount; ++i) values[std::size_t(i)] = FValues.Get(i);
  return values;
}

v3_result TQuorvelVst3Controller::StringForValue(v3_param_id id, double normalised,
                                                 v3_str_128 text) const {
  const std::optional<std::string> shown = vst3params::Text(id, normalised);
  if (!shown) return V3_INVALID_ARG;
  vst3params::CopyText(*shown, text);
  return V3_OK;
}

v3_result TQuorvelVst3Controller::ValueForString(v3_param_id id, const std::int16_t* text,
                                                 double& normalised) const {
  const std::optional<double> value =
      vst3params::NormalisedOfText(id, vst3params::TextOf(text), Values());
  if (!value) return V3_FALSE;
  normalised = *value;
  return V3_OK;
}

double TQuorvelVst3Controller::Normalised(v3_param_id id) const {
  if (const TParamInfo* row = vst3params::Row(id)) {
    return vst3params::NormalisedOfStored(*row, FValues.Get(row->Index));
  }
  if (id == vst3params::BypassId) return FBypass;
  if (id == vst3params::ProgramId) return FProgram;
  return 0;
}

v3_result TQuorvelVst3Controller::SetNormalised(v3_param_id id, double normalised) {
  // NaN is refused before any conversion, so none can settle in the stored values; the converted
  // result below is dereferenced unchecked.
  if (std::isnan(normalised)) return V3_INVALID_ARG;
  if (const TParamInfo* row = vst3params::Row(id)) {
    FValues.Set(row->Index, *vst3params::StoredOfNormalised(*row, normalised));
    return V3_OK;
  }
  if (id == vst3params::BypassId) {
    FBypass = vst3params::Step(normalised, 1);
    return V3_OK;
  }
  if (id == vst3params::ProgramId) {
    const std::size_t program = vst3params::ProgramOf(normalised);
    // Snaps to the program's exact position: if there were 4 steps, program 3 would sit at 0.75.
    // The cast to double keeps the fraction that integer division would drop.
    FProgram = static_cast<double>(program) / vst3params::ProgramSteps;
    const auto values = Presets()[program].StoredValues();
    // The new values are in place before restart_component, since the host may call Normalised
    // from inside it.
    for (int i = 0; i < QuorvelParamCount; ++i) FValues.Set(i, values[std::size_t(i)]);
    // The host reads the nine again; the processor takes the program change from its queue.
    if (FHandler != nullptr) {
      vst3::Calls<v3_component_handler>(FHandler).restart_component(
          FHandler, V3_RESTART_PARAM_VALUES_CHANGED);
    }
    return V3_OK;
  }
  return V3_INVALID_ARG;
}

v3_result TQuorvelVst3Controller::SetComponentHandler(v3_component_handler** handler) {
  // Without this test, setting the same handler again would release it before retaining it, and
  // that could drop the last reference.
  if (handler == FHandler) return V3_OK;
  ReleaseHandler();
  if (handler != nullptr) {
    vst3::Retain(handler);
    FHandler = handler;
  }
  return V3_OK;
}

v3_plugin_view** TQuorvelVst3Controller::CreateView(const char* name) {
  if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
  return TVst3View::Create(*this);
}

void TQuorvelVst3Controller::EditorChanged(TParamIndex index, float stored) {
  FValues.Set(index, stored);
  if (FHandler == nullptr) return;
  auto& host = vst3::Calls<v3_component_handler>(FHandler);
  const auto id = static_cast<v3_param_id>(index);
  // A perform_edit must lie between begin_edit and end_edit. During a gesture EditorGesture has
  // already opened the pair, and for index 3 the bit tested is 8; a change outside one opens and
  // closes its own.
  const bool inGesture = (FGestures & (1u << index)) != 0;
  if (!inGesture) host.begin_edit(FHandler, id);
  host.perform_edit(FHandler, id, vst3params::NormalisedOfStored(QuorvelParams[index], stored));
  if (!inGesture) host.end_edit(FHandler, id);
}

void TQuorvelVst3Controller::EditorGesture(TParamIndex index, bool begins) {
  const std::uint32_t bit = 1u << index;
  // Recorded even without a handler. With only bit 0 set, beginning index 3 gives 9 and ending it
  // gives 1 again; there is one bit per parameter, so gestures on the same one do not nest.
  FGestures = begins ? FGestures | bit : FGestures & ~bit;
  if (FHandler == nullptr) return;
  auto& host = vst3::Calls<v3_component_handler>(FHandler);
  const auto id = static_cast<v3_param_id>(index);
  if (begins) {
    host.begin_edit(FHandler, id);
  } else {
    host.end_edit(FHandler, id);
  }
}
