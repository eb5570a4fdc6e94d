// The VST3 editor view in a real window, as a Windows host embeds it: the module loaded with
// LoadLibrary and entered with InitDll, the processor and edit controller made from its factory,
// initialised and connected, and the controller's view attached to a top-level window of this
// program as an HWND. The host offers the view a frame but no run loop, as Windows hosts do: the
// view's own window timer drives it on this program's message loop. It checks the view's answers
// (the one platform type, the size, no resizing, scale 1 only), that its window is a visible
// child at 560 x 285 that paints the editor and shows a change the host made, that a knob dragged
// by mouse messages reaches the host as one gesture whose last value is the controller's, that a
// view removed during a drag ends the gesture, and that removing it leaves no window; then opens
// and closes views many times; then that everything lets go of what it held.
// Prints one line a check, and exits 1 when one failed.
//
//   quorvel_vst3_editor_window MODULE
#include <windows.h>

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/message.h>
#include <travesty/view.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hostlib/LoadedLibrary.h"
#include "tests/hosting/EditorLayout.h"
#include "tests/support/Win32EditorHost.h"
#include "tests/vst3/Vst3Calls.h"

namespace {

using namespace vst3test;

using namespace win32_host;

constexpr int Cycles = 40;

// The module, loaded and entered as a Windows host does, and left in the end.
class TModule {
 public:
  explicit TModule(const std::string& path) : FLibrary(path) {
    if (!FLibrary.Get<bool (*)()>("InitDll")()) throw std::runtime_error("InitDll refuses");
    FFactory = static_cast<v3_plugin_factory**>(FLibrary.Get<void* (*)()>("GetPluginFactory")());
    if (FFactory == nullptr) throw std::runtime_error("no factory");
  }
  ~TModule() {
    Release(FFactory);
    FLibrary.Get<bool (*)()>("ExitDll")();
  }
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  v3_plugin_factory& Factory() const { return Calls<v3_plugin_factory>(FFactory); }
  v3_plugin_factory** Get() const { return FFactory; }

 private:
  TLoadedLibrary FLibrary;
  v3_plugin_factory** FFactory = nullptr;
};

// What the controller told the host.
struct TEdit {
  enum class TKind { Begin, Perform, End, Restart } Kind;
  v3_param_id Id;
  double Value;  // Perform: normalised
};

class THandler {
 public:
  THandler() : FFace{&Table, this} {}
  THandler(const THandler&) = delete;
  THandler& operator=(const THandler&) = delete;
  v3_component_handler** Get() { return reinterpret_cast<v3_component_handler**>(&FFace); }
  std::vector<TEdit> Take() { return std::exchange(FEdits, {}); }
  int References() const { return FReferences; }

 private:
  static void Record(void* self, TEdit edit) { HostSelf<THandler>(self).FEdits.push_back(edit); }
  static const TTable<v3_component_handler> Table;
  THostFace<THandler, v3_component_handler> FFace;
  std::vector<TEdit> FEdits;
  int FReferences = 0;
};

const TTable<v3_component_handler> THandler::Table{
    {
        [](void* self, const v3_tuid iid, void** obj) -> v3_result {
          if (std::memcmp(iid, v3_component_handler_iid, 16) != 0 &&
              std::memcmp(iid, v3_funknown_iid, 16) != 0) {
            *obj = nullptr;
            return V3_NO_INTERFACE;
          }
          *obj = self;
          ++HostSelf<THandler>(self).FReferences;
          return V3_OK;
        },
        [](void* self) { return std::uint32_t(++HostSelf<THandler>(self).FReferences); },
        [](void* self) { return std::uint32_t(--HostSelf<THandler>(self).FReferences); },
    },
    {
        [](void* self, v3_param_id id) -> v3_result {
          Record(self, {TEdit::TKind::Begin, id, 0});
          return V3_OK;
        },
        [](void* self, v3_param_id id, double value) -> v3_result {
          Record(self, {TEdit::TKind::Perform, id, value});
          return V3_OK;
        },
        [](void* self, v3_param_id id) -> v3_result {
          Record(self, {TEdit::TKind::End, id, 0});
          return V3_OK;
        },
        [](void* self, std::int32_t flags) -> v3_result {
          Record(self, {TEdit::TKind::Restart, 0, double(flags)});
          return V3_OK;
        },
    }};

// The view's frame: it records resize requests and, as on Windows, has no run loop to give.
class TFrame {
 public:
  TFrame() : FFace{&Table, this} {}
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;
  v3_plugin_frame** Get() { return reinterpret_cast<v3_plugin_frame**>(&FFace); }
  std::size_t Resizes() const { return FResizes; }

 private:
  static const TTable<v3_plugin_frame> Table;
  THostFace<TFrame, v3_plugin_frame> FFace;
  std::size_t FResizes = 0;
};

const TTable<v3_plugin_frame> TFrame::Table{
    {
        [](void* self, const v3_tuid iid, void** obj) -> v3_result {
          if (std::memcmp(iid, v3_plugin_frame_iid, 16) != 0 &&
              std::memcmp(iid, v3_funknown_iid, 16) != 0) {
            *obj = nullptr;
            return V3_NO_INTERFACE;
          }
          *obj = self;
          return V3_OK;
        },
        [](void*) -> std::uint32_t { return 1; },
        [](void*) -> std::uint32_t { return 1; },
    },
    {[](void* self, v3_plugin_view**, v3_view_rect*) -> v3_result {
      ++HostSelf<TFrame>(self).FResizes;
      return V3_OK;
    }}};

// The effect as a host holds it: the processor (the factory's audio module class) and its
// controller made, initialised and connected, and the controller given the host's handler.
// Terminated and released in the destructor.
class TPlugin {
 public:
  TPlugin(const TModule& module, THandler& handler) {
    v3_plugin_factory& factory = module.Factory();
    v3_class_info info{};
    for (std::int32_t i = 0; i < factory.num_classes(module.Get()); ++i) {
      factory.get_class_info(module.Get(), i, &info);
      if (std::strcmp(info.category, "Audio Module Class") == 0) break;
      info = {};
    }
    void* object = nullptr;
    if (factory.create_instance(module.Get(), info.class_id, v3_component_iid, &object) != V3_OK) {
      throw std::runtime_error("no processor");
    }
    FComponent = static_cast<v3_component**>(object);
    Component().base.initialize(FComponent, nullptr);
    v3_tuid controllerId{};
    Component().comp.get_controller_class_id(FComponent, controllerId);
    if (factory.create_instance(module.Get(), controllerId, v3_edit_controller_iid, &object) !=
        V3_OK) {
      throw std::runtime_error("no controller");
    }
    FController = static_cast<v3_edit_controller**>(object);
    Controller().base.initialize(FController, nullptr);

    auto** one = Query<v3_connection_point>(FComponent, v3_connection_point_iid);
    auto** other = Query<v3_connection_point>(FController, v3_connection_point_iid);
    if (one == nullptr || other == nullptr) throw std::runtime_error("no connection points");
    Calls<v3_connection_point>(one).connect(one, other);
    Calls<v3_connection_point>(other).connect(other, one);
    Release(one);
    Release(other);
    if (Edit().set_component_handler(FController, handler.Get()) != V3_OK) {
      throw std::runtime_error("the handler is refused");
    }
  }
  ~TPlugin() {
    Controller().base.terminate(FController);
    Component().base.terminate(FComponent);
    Release(FController);
    Release(FComponent);
  }
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  v3_edit_controller& Edit() const { return Controller().ctrl; }
  v3_edit_controller** Get() const { return FController; }
  double Normalised(v3_param_id id) const {
    return Edit().get_parameter_normalised(FController, id);
  }
  double Plain(v3_param_id id, double normalised) const {
    return Edit().normalised_parameter_to_plain(FController, id, normalised);
  }

 private:
  v3_component_cpp& Component() const { return **reinterpret_cast<v3_component_cpp**>(FComponent); }
  v3_edit_controller_cpp& Controller() const {
    return **reinterpret_cast<v3_edit_controller_cpp**>(FController);
  }
  v3_component** FComponent = nullptr;
  v3_edit_controller** FController = nullptr;
};

// A press above the knob's centre and a drag round it, with the message loop running between
// its steps; released unless told not to.
void DragKnob(HWND editor, const hosting_test::TKnobPlace& knob, bool release = true) {
  win32_host::DragKnob(
      editor, knob.CentreX(), knob.CentreY(), [](DWORD milliseconds) { Pump(milliseconds); },
      release);
}

v3_plugin_view& View(v3_plugin_view** view) { return Calls<v3_plugin_view>(view); }

// A view made and attached to the host's window; nullptr (and nothing left) when either fails.
v3_plugin_view** Open(const TPlugin& plugin, TFrame& frame, HWND window) {
  v3_plugin_view** view = plugin.Edit().create_view(plugin.Get(), "editor");
  if (view == nullptr) return nullptr;
  View(view).set_frame(view, frame.Get());
  if (View(view).attached(view, window, V3_VIEW_PLATFORM_TYPE_HWND) != V3_OK) {
    View(view).set_frame(view, nullptr);
    Release(view);
    return nullptr;
  }
  return view;
}

// Removed, and let go of: the view's count falls to nothing.
bool Close(v3_plugin_view** view) {
  const bool removed = View(view).removed(view) == V3_OK;
  View(view).set_frame(view, nullptr);
  return Release(view) == 0 && removed;
}

void OpenViewOnce(const TPlugin& plugin, THandler& handler, HWND window) {
  v3_plugin_view** view = plugin.Edit().create_view(plugin.Get(), "editor");
  if (view == nullptr) {
    Check(false, "create_view(\"editor\")");
    return;
  }
  v3_plugin_view& calls = View(view);
  Check(calls.is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_HWND) == V3_OK &&
            calls.is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_X11) != V3_OK &&
            calls.is_platform_type_supported(view, V3_VIEW_PLATFORM_TYPE_NSVIEW) != V3_OK,
        "HWND is the one platform type");
  v3_view_rect rect{};
  const bool sized = calls.get_size(view, &rect) == V3_OK;
  Check(sized && rect.left == 0 && rect.top == 0 && rect.right == EditorWidth &&
            rect.bottom == EditorHeight,
        Text("view size %dx%d at %d,%d", rect.right - rect.left, rect.bottom - rect.top, rect.left,
             rect.top));
  Check(calls.can_resize(view) != V3_OK, "fixed size");
  auto** scaling = Query<v3_plugin_view_content_scale>(view, v3_plugin_view_content_scale_iid);
  Check(scaling != nullptr &&
            Calls<v3_plugin_view_content_scale>(scaling).set_content_scale_factor(scaling, 1) ==
                V3_OK &&
            Calls<v3_plugin_view_content_scale>(scaling).set_content_scale_factor(scaling, 2) !=
                V3_OK,
        "content scale 1 taken, 2 refused");
  if (scaling != nullptr) Release(scaling);

  TFrame frame;
  Check(calls.set_frame(view, frame.Get()) == V3_OK, "set_frame");
  Check(calls.attached(view, window, V3_VIEW_PLATFORM_TYPE_HWND) == V3_OK,
        "attached to the host's window without a run loop");
  Check(calls.attached(view, window, V3_VIEW_PLATFORM_TYPE_HWND) != V3_OK,
        "attached a second time: refused");
  Pump(400);

  const std::vector<HWND> children = Children(window);
  Check(children.size() == 1, Text("%zu child window(s) of the host's", children.size()));
  if (children.size() == 1) {
    const HWND editor = children[0];
    RECT client{}, placed{};
    GetClientRect(editor, &client);
    GetWindowRect(editor, &placed);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&placed), 2);
    Check(IsWindowVisible(editor) && GetParent(editor) == window &&
              (GetWindowLongPtrW(editor, GWL_STYLE) & WS_CHILD) != 0,
          "the editor is a visible child window");
    Check(client.right == EditorWidth && client.bottom == EditorHeight && placed.left == 0 &&
              placed.top == 0,
          Text("its client area %ldx%ld at %ld,%ld", client.right, client.bottom, placed.left,
               placed.top));
    const std::vector<std::uint32_t> before = Shown(editor);
    const std::size_t colours = Colours(before);
    Check(colours > 100, Text("it shows %zu colours", colours));

    // The host moves Depth: the view's own timer shows it, and the host hears nothing back.
    const hosting_test::TKnobPlace& depth = hosting_test::Knob("depth");
    const auto depthId = v3_param_id(depth.Index);
    plugin.Edit().set_parameter_normalised(plugin.Get(), depthId, 1.0);
    Pump(200);
    Check(Shown(editor) != before && handler.Take().empty(),
          "a change by the host is shown, and not echoed");

    DragKnob(editor, depth);
    const std::vector<TEdit> edits = handler.Take();
    const auto of = [&](TEdit::TKind kind) {
      return [=](const TEdit& e) { return e.Kind == kind && e.Id == depthId; };
    };
    const auto begin = std::find_if(edits.begin(), edits.end(), of(TEdit::TKind::Begin));
    const auto end = std::find_if(begin, edits.end(), of(TEdit::TKind::End));
    const auto values = std::count_if(begin, end, of(TEdit::TKind::Perform));
    const auto last = std::find_if(edits.rbegin(), edits.rend(), of(TEdit::TKind::Perform));
    const double after = plugin.Normalised(depthId);
    const double plain = plugin.Plain(depthId, after);
    // Three o'clock on the knob's scale, in %.
    const double want = 100 * hosting_test::RightOfCentre;
    Check(
        end != edits.end() && values >= 2 && std::abs(plain - want) < 1e-4 &&
            last != edits.rend() && last->Value == after &&
            std::count_if(edits.begin(), edits.end(), of(TEdit::TKind::Begin)) == 1,
        Text("a drag of Depth is one gesture with %d values inside, to %g %%", int(values), plain));
  }
  Check(calls.removed(view) == V3_OK, "removed");
  Pump(50);
  Check(Children(window).empty(), "removed, it leaves no window");
  Check(calls.removed(view) != V3_OK, "removed a second time: refused");
  calls.set_frame(view, nullptr);
  Check(Release(view) == 0, "the view goes with its last reference");
  Check(frame.Resizes() == 0, "the host is never asked to resize");
}

void RemovedDuringADrag(const TPlugin& plugin, THandler& handler, HWND window) {
  TFrame frame;
  v3_plugin_view** view = Open(plugin, frame, window);
  Pump(100);
  const std::vector<HWND> children = Children(window);
  if (view == nullptr || children.size() != 1) {
    Check(false, "a view to drag in");
    if (view != nullptr) Close(view);
    return;
  }
  const hosting_test::TKnobPlace& mix = hosting_test::Knob("mix");
  DragKnob(children[0], mix, false);
  const bool begun = !handler.Take().empty();
  const bool closed = Close(view);
  Pump(50);
  const std::vector<TEdit> edits = handler.Take();
  Check(begun && closed && !edits.empty() && edits.back().Kind == TEdit::TKind::End &&
            edits.back().Id == v3_param_id(mix.Index) && Children(window).empty(),
        "removed during a drag, the view ends the gesture");
}

void OpenAndCloseMany(const TPlugin& plugin, THandler& handler, HWND window) {
  TFrame frame;
  int opened = 0, left = 0;
  for (int i = 0; i < Cycles; ++i) {
    v3_plugin_view** view = Open(plugin, frame, window);
    if (view != nullptr) {
      ++opened;
      Pump(i % 8 == 0 ? 40 : 0);
      if (!Close(view)) ++left;
    }
    Pump(0);
    if (!Children(window).empty()) ++left;
  }
  Check(opened == Cycles && left == 0,
        Text("opened %d of %d times, left something behind %d times", opened, Cycles, left));
  Check(handler.Take().empty(), "opening and closing sends the host nothing");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
    return 2;
  }
  const HWND window =
      CreateHostWindow(DefWindowProcW, L"QuorvelVst3TestHost", L"Quorvel VST3 test host");
  if (window == nullptr) {
    std::fprintf(stderr, "cannot create the host's window (error %lu)\n", GetLastError());
    return 1;
  }
  try {
    const TModule module(argv[1]);
    THandler handler;
    {
      const TPlugin plugin(module, handler);
      handler.Take();
      OpenViewOnce(plugin, handler, window);
      RemovedDuringADrag(plugin, handler, window);
      OpenAndCloseMany(plugin, handler, window);
    }
    Check(handler.References() == 0, "the controller lets go of the host's handler");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel_vst3_editor_window: %s\n", e.what());
    return 1;
  }
  DestroyWindow(window);
  return Failures() == 0 ? 0 : 1;
}
