/*
 * Puts the editor form into a window the host supplies and keeps it running from the host's calls.
 * Create hands out FView; Attached then shows the form and, on Linux, registers FTimer and, where
 * possible, FEvents with the run loop, both of which end in OnTimer. On Linux the frame must be
 * set before Attached, as the run loop is queried from it. Close undoes all of this and serves a
 * failed Attached, Removed and the destructor alike. Values and gestures pass between the form and
 * FController.
 */
#include "vst3/Vst3Editor.h"

#include <cmath>
#include <cstring>

#include "vst3/QuorvelVst3Controller.h"
#if !defined(_WIN32)
#include "platform/x11/X11Backend.h"
#endif

namespace {

constexpr std::uint64_t TimerMilliseconds = 30;

TVst3View& Of(void* self) { return vst3::Self<TVst3View>(self); }

// The key and wheel entries answer V3_FALSE, which tells the host the input was not used.
constexpr vst3::TTable<v3_plugin_view> ViewTable{
    vst3::Unknown<TVst3View>(),
    {
        [](void*, const char* type) -> v3_result {
          return TVst3View::Supported(type) ? V3_OK : V3_FALSE;
        },
        [](void* self, void* parent, const char* type) -> v3_result {
          return Of(self).Attached(parent, type);
        },
        [](void* self) -> v3_result { return Of(self).Removed(); },
        [](void*, float) -> v3_result { return V3_FALSE; },
        [](void*, std::int16_t, std::int16_t, std::int16_t) -> v3_result { return V3_FALSE; },
        [](void*, std::int16_t, std::int16_t, std::int16_t) -> v3_result { return V3_FALSE; },
        [](void* self, v3_view_rect* rect) -> v3_result {
          if (rect == nullptr) return V3_INVALID_ARG;
          Of(self).Size(*rect);
          return V3_OK;
        },
        // The size is fixed: whatever the host makes of its window, the view stays as it is.
        [](void*, v3_view_rect* rect) -> v3_result {
          return rect != nullptr ? V3_OK : V3_INVALID_ARG;
        },
        [](void*, v3_bool) -> v3_result { return V3_OK; },
        [](void* self, v3_plugin_frame** frame) -> v3_result {
          Of(self).SetFrame(frame);
          return V3_OK;
        },
        [](void*) -> v3_result { return V3_FALSE; },
        [](void* self, v3_view_rect* rect) -> v3_result {
          if (rect == nullptr) return V3_INVALID_ARG;
          Of(self).Size(*rect);
          return V3_OK;
        },
    },
};

constexpr vst3::TTable<v3_plugin_view_content_scale> ScalingTable{
    vst3::Unknown<TVst3View>(),
    {[](void* self, float factor) -> v3_result {
      return vst3::Shielded<v3_result>(V3_FALSE, [&] { return Of(self).SetScale(factor); });
    }},
};

constexpr vst3::TTable<v3_timer_handler> TimerTable{
    vst3::Unknown<TVst3View>(),
    {[](void* self) { Of(self).OnTimer(); }},
};

// Input on the window's connection: the same work as a timer call, at once.
constexpr vst3::TTable<v3_event_handler> EventsTable{
    vst3::Unknown<TVst3View>(),
    {[](void* self, int) { Of(self).OnTimer(); }},
};

}  // namespace

v3_plugin_view** TVst3View::Create(TQuorvelVst3Controller& controller) {
  auto* view = new TVst3View(controller);
  return reinterpret_cast<v3_plugin_view**>(&view->FView);
}

// Members are set up in the order of the header: FController before the editor, which reaches it
// through Side(), and FEditor before FWidth and FHeight, which read its form. The size is thus
// known before a window exists. The reference is taken last: had the editor's construction thrown,
// no destructor would run to give it back.
TVst3View::TVst3View(TQuorvelVst3Controller& controller)
    : FView{&ViewTable, this},
      FScaling{&ScalingTable, this},
      FTimer{&TimerTable, this},
      FEvents{&EventsTable, this},
      FController(controller),
      FEditor(std::make_unique<THostedEditor>(Side())),
      FWidth(FEditor->Form().Width()),
      FHeight(FEditor->Form().Height()) {
  FController.Ref();
}

// Closes first: a gesture still open can be ended through FController while the editor goes, so
// the controller's reference is given back after it.
TVst3View::~TVst3View() {
  Close();
  FController.Unref();
}

v3_result TVst3View::QueryInterface(const v3_tuid iid, void** obj) {
  if (obj == nullptr) return V3_INVALID_ARG;
  if (vst3::SameId(iid, v3_funknown_iid) || vst3::SameId(iid, v3_plugin_view_iid)) {
    return vst3::Give(FView, obj);
  }
  if (vst3::SameId(iid, v3_plugin_view_content_scale_iid)) return vst3::Give(FScaling, obj);
  if (vst3::SameId(iid, v3_timer_handler_iid)) return vst3::Give(FTimer, obj);
  if (vst3::SameId(iid, v3_event_handler_iid)) return vst3::Give(FEvents, obj);
  *obj = nullptr;
  return V3_NO_INTERFACE;
}

bool TVst3View::Supported(const char* type) {
  return type != nullptr && std::strcmp(type, V3_VIEW_PLATFORM_TYPE_NATIVE) == 0;
}

// 560 x 285 at scale 1 becomes 1120 x 570 at scale 2.
void TVst3View::Size(v3_view_rect& rect) const { rect = {0, 0, FWidth * FScale, FHeight * FScale}; }

// Used by Attached and again by SetScale. The parent and the place are set before the form is made
// visible, since that is when the window is created.
bool TVst3View::ShowInParent() {
  TQuorvelEditForm& form = FEditor->Form();
#if defined(_WIN32)
  form.SetParentWindow(reinterpret_cast<std::intptr_t>(FParent));
#else
  form.SetParentWindow(static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(FParent)),
                       X11WindowBackend({FScale, {}, true}));
#endif
  form.SetLeft(0);
  form.SetTop(0);
  form.SetVisible(true);  // creates the window
  return form.HandleAllocated();
}

v3_result TVst3View::Attached(void* parent, const char* type) {
  if (parent == nullptr || !Supported(type)) return V3_INVALID_ARG;
  if (FParent != nullptr) return V3_FALSE;  // attached already
  try {
    // Close drops the editor, so a view attached again after Removed gets a new one.
    if (FEditor == nullptr) FEditor = std::make_unique<THostedEditor>(Side());
    FParent = parent;
#if !defined(_WIN32)
    // The host's run loop drives the editor; without one it cannot open.
    if (FFrame != nullptr) FRunLoop = vst3::Query<v3_run_loop>(FFrame, v3_run_loop_iid);
    if (FRunLoop == nullptr) throw std::runtime_error("the host has no run loop for the editor");
    auto& loop = vst3::Calls<v3_run_loop>(FRunLoop);
    if (loop.register_timer(FRunLoop, reinterpret_cast<v3_timer_handler**>(&FTimer),
                            TimerMilliseconds) != V3_OK) {
      // Released here so that Close, reached through the catch below, does not unregister a timer
      // that was never registered.
      vst3::Release(FRunLoop);
      FRunLoop = nullptr;
      throw std::runtime_error("the host gives the editor no timer");
    }
#endif
    if (!ShowInParent()) throw std::runtime_error("no window");
    Watch();
    return V3_OK;
  } catch (...) {
    Close();
    return V3_FALSE;
  }
}

void TVst3View::Watch() {
  const int descriptor = FEditor->Form().EventDescriptor();
  // FRunLoop stays null on Windows, so nothing is watched there.
  if (FRunLoop == nullptr || descriptor < 0) return;
  // Not every host watches descriptors: the timer alone also does.
  FWatching = vst3::Calls<v3_run_loop>(FRunLoop).register_event_handler(
                  FRunLoop, reinterpret_cast<v3_event_handler**>(&FEvents), descriptor) == V3_OK;
}

void TVst3View::Unwatch() {
  if (!FWatching) return;
  vst3::Calls<v3_run_loop>(FRunLoop).unregister_event_handler(
      FRunLoop, reinterpret_cast<v3_event_handler**>(&FEvents));
  FWatching = false;
}

// The host's callbacks are taken off before the editor goes, and the run loop is released only
// after both are unregistered through it. Each step tests or resets its own member, so a second
// call does nothing.
void TVst3View::Close() {
  Unwatch();
  if (FRunLoop != nullptr) {
    vst3::Calls<v3_run_loop>(FRunLoop).unregister_timer(
        FRunLoop, reinterpret_cast<v3_timer_handler**>(&FTimer));
    vst3::Release(FRunLoop);
    FRunLoop = nullptr;
  }
  FEditor.reset();
  FParent = nullptr;
}

v3_result TVst3View::Removed() {
  if (FParent == nullptr) return V3_FALSE;
  vst3::Shielded(0, [&] {
    Close();
    return 0;
  });
  return V3_OK;
}

v3_result TVst3View::SetScale(float factor) {
#if defined(_WIN32)
  return factor == 1.0f ? V3_OK : V3_FALSE;
#else
  // Written as a negated range so that NaN fails it too; 1.5 is refused as not whole.
  if (!(factor >= 1.0f && factor <= float(kMaxX11Scale)) || factor != std::floor(factor)) {
    return V3_FALSE;
  }
  const int scale = static_cast<int>(factor);
  if (scale == FScale) return V3_OK;
  // Before Attached the scale is only kept, for Size and ShowInParent to use.
  FScale = scale;
  if (FParent != nullptr && FEditor != nullptr) {
    // A window at the new scale (on a connection of its own), and the host asked to make room
    // for it.
    Unwatch();
    // The old descriptor is no longer watched by the time the window is made anew, and the new one
    // is watched after; the timer stays registered throughout.
    const bool shown = ShowInParent();
    Watch();
    if (!shown) return V3_FALSE;
    if (FFrame != nullptr) {
      v3_view_rect rect{};
      Size(rect);
      vst3::Calls<v3_plugin_frame>(FFrame).resize_view(
          FFrame, reinterpret_cast<v3_plugin_view**>(&FView), &rect);
    }
  }
  return V3_OK;
#endif
}

void TVst3View::OnTimer() {
  // The editor is null after Close, so a late call finds nothing to do.
  if (FEditor == nullptr) return;
  vst3::Shielded(0, [&] {
    FEditor->Tick();
    return 0;
  });
}

float TVst3View::PluginValue(TParamIndex index) const { return FController.Value(index); }
void TVst3View::EditorChanged(TParamIndex index, float stored) {
  FController.EditorChanged(index, stored);
}
void TVst3View::EditorGesture(TParamIndex index, bool begins) {
  FController.EditorGesture(index, begins);
}
