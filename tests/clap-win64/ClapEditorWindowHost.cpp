// The CLAP editor in a real window, as a Windows host embeds it: a top-level window of this
// program is the parent, the host's timers are window timers of it, and the plug-in's flush
// requests are served from the message loop. For each plug-in it checks the gui extension's
// answers, that the editor's window is a visible child at 560 x 285 that paints the editor, that a
// knob dragged by mouse messages reaches the host as a gesture with values inside it, and that
// closing leaves neither a window nor a timer; then opens and closes the editor many times.
// Prints one line a check, and exits 1 when one failed.
//
//   quorvel_clap_editor_window MODULE
#include <windows.h>

#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/ext/timer-support.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/clap-win64/ClapTestHost.h"
#include "tests/hosting/EditorLayout.h"
#include "tests/support/Win32EditorHost.h"

namespace {

using namespace win32_host;

// Of these cycles, those with i % 8 == 0 (0, 8, 16, 24 and 32, so five) let the open editor run
// for 40 ms; the others close it almost at once.
constexpr int Cycles = 40;

// What the host's extensions act on: one plug-in at a time, in one top-level window.
struct THostState {
  HWND Window = nullptr;
  const clap_plugin_t* Plugin = nullptr;
  // The timers now running. An id is in here exactly between a successful RegisterTimer and its
  // UnregisterTimer.
  std::set<UINT_PTR> Timers;
  // Counts up and is never set back, so a late WM_TIMER of a closed editor can't be taken for a
  // timer of the next one.
  UINT_PTR NextTimer = 1;
  int TimerCalls = 0;
  bool FlushRequested = false;
};
THostState State;

// The plug-in's timer becomes a WM_TIMER timer of the host's window. With no callback given to
// SetTimer, its ticks arrive at HostWindowProc, which passes them on under the same id.
bool RegisterTimer(const clap_host_t*, std::uint32_t period, clap_id* id) {
  if (id == nullptr || State.Window == nullptr) return false;
  const UINT_PTR timer = State.NextTimer++;
  if (SetTimer(State.Window, timer, period, nullptr) == 0) return false;
  State.Timers.insert(timer);
  *id = static_cast<clap_id>(timer);
  return true;
}
// The set decides: an id that is unknown or already unregistered gets false, and KillTimer is not
// called for it.
bool UnregisterTimer(const clap_host_t*, clap_id id) {
  if (State.Timers.erase(id) == 0) return false;
  KillTimer(State.Window, id);
  return true;
}
const clap_host_timer_support_t TimerSupport{RegisterTimer, UnregisterTimer};

void Rescan(const clap_host_t*, clap_param_rescan_flags) {}
void Clear(const clap_host_t*, clap_id, clap_param_clear_flags) {}
// Only sets a flag. The flush itself waits for Pump, so the plug-in is not called back from inside
// its own request.
void RequestFlush(const clap_host_t*) { State.FlushRequested = true; }
const clap_host_params_t HostParams{Rescan, Clear, RequestFlush};

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // KillTimer does not remove a WM_TIMER that is already queued, so the id is looked up again
  // here; a tick of a timer that is gone goes to DefWindowProcW and never reaches the plug-in.
  if (message == WM_TIMER && State.Timers.count(wParam) != 0 && State.Plugin != nullptr) {
    const auto* timers = static_cast<const clap_plugin_timer_support_t*>(
        State.Plugin->get_extension(State.Plugin, CLAP_EXT_TIMER_SUPPORT));
    if (timers != nullptr) {
      ++State.TimerCalls;
      timers->on_timer(State.Plugin, static_cast<clap_id>(wParam));
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the message loop for a while, serving the plug-in's flush requests as a host's main
// thread does (no processing runs here), into `sent`.
void Pump(DWORD milliseconds, const clap_plugin_params_t& params, clap_test::TOutputEvents& sent) {
  // The namespace is spelled out because this function's own name hides the one the using
  // directive brings in.
  win32_host::Pump(milliseconds, [&] {
    // The flag is cleared before the flush, so a request made during the flush is kept for the
    // next turn. The empty input list is a temporary that lives until flush returns.
    if (std::exchange(State.FlushRequested, false)) {
      params.flush(State.Plugin, clap_test::TInputEvents().List(), sent.List());
    }
  });
}

// Takes one editor through create, set_parent, show, hide and destroy, checking at each stage.
// Failed checks don't stop it, except a failed create, after which there is nothing to show or
// destroy.
void OpenEditorOnce(const clap_test::TInstance& instance, const std::string& id) {
  const clap_plugin_t* plugin = instance.Plugin();
  const auto& gui = instance.Get<clap_plugin_gui_t>(CLAP_EXT_GUI);
  const auto& params = instance.Get<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  // Both start with the wrong answer, so a get_preferred_api that returns true without writing
  // them fails the check.
  const char* preferred = nullptr;
  bool floating = true;
  Check(gui.is_api_supported(plugin, CLAP_WINDOW_API_WIN32, false) &&
            !gui.is_api_supported(plugin, CLAP_WINDOW_API_WIN32, true) &&
            !gui.is_api_supported(plugin, CLAP_WINDOW_API_X11, false) &&
            gui.get_preferred_api(plugin, &preferred, &floating) && preferred != nullptr &&
            std::string(preferred) == CLAP_WINDOW_API_WIN32 && !floating,
        id + ": embedded win32 is the one window API");
  if (!gui.create(plugin, CLAP_WINDOW_API_WIN32, false)) {
    Check(false, id + ": gui create");
    return;
  }
  std::uint32_t width = 0, height = 0;
  const bool sized = gui.get_size(plugin, &width, &height);
  Check(sized && width == EditorWidth && height == EditorHeight,
        id + Text(": gui size %ux%u", width, height));
  Check(!gui.can_resize(plugin), id + ": fixed size");
  Check(gui.set_scale(plugin, 1.0), id + ": scale 1 taken");
  clap_window_t parent{CLAP_WINDOW_API_WIN32, {}};
  parent.win32 = State.Window;
  Check(gui.set_parent(plugin, &parent), id + ": set_parent to the host's window");
  Check(gui.show(plugin), id + ": show");
  // Collects from every Pump below, the drag's included, so the gesture is searched for and not
  // expected at the front.
  clap_test::TOutputEvents sent;
  // TimerCalls runs on from one plug-in to the next, so only the difference counts.
  const int timerCallsBefore = State.TimerCalls;
  Pump(400, params, sent);
  Check(State.Timers.size() == 1 && State.TimerCalls > timerCallsBefore,
        id + Text(": one host timer, called %d times", State.TimerCalls - timerCallsBefore));

  const std::vector<HWND> children = Children(State.Window);
  Check(children.size() == 1, id + Text(": %zu child window(s) of the host's", children.size()));
  if (children.size() == 1) {
    const HWND editor = children[0];
    RECT client{}, placed{};
    // A client rectangle starts at 0,0, so its right and bottom are the width and height. The
    // window rectangle is in screen coordinates and is mapped to the host's client area, where an
    // editor in the corner gives left 0 and top 0.
    GetClientRect(editor, &client);
    GetWindowRect(editor, &placed);
    MapWindowPoints(HWND_DESKTOP, State.Window, reinterpret_cast<POINT*>(&placed), 2);
    Check(IsWindowVisible(editor) && GetParent(editor) == State.Window &&
              (GetWindowLongPtrW(editor, GWL_STYLE) & WS_CHILD) != 0,
          id + ": the editor is a visible child window");
    Check(client.right == EditorWidth && client.bottom == EditorHeight && placed.left == 0 &&
              placed.top == 0,
          id + Text(": its client area %ldx%ld at %ld,%ld", client.right, client.bottom,
                    placed.left, placed.top));
    // An editor that was never painted, or only filled with its background, would show one colour
    // or a few.
    const std::size_t colours = Colours(Shown(editor));
    Check(colours > 100, id + Text(": it shows %zu colours", colours));

    const hosting_test::TKnobPlace& depth = hosting_test::Knob("depth");
    double before = 0, after = 0;
    params.get_value(plugin, depth.Index, &before);
    // The drag gets this Pump to wait with, so timers and flush requests are served between its
    // mouse messages.
    DragKnob(editor, depth.CentreX(), depth.CentreY(),
             [&](DWORD milliseconds) { Pump(milliseconds, params, sent); });
    params.get_value(plugin, depth.Index, &after);
    // A reference to the live list: the iterators below hold because nothing is pumped until after
    // the check.
    const auto& events = sent.Events();
    const auto begin = std::find_if(events.begin(), events.end(), [&](const auto& e) {
      return e.Type == CLAP_EVENT_PARAM_GESTURE_BEGIN && e.Param == clap_id(depth.Index);
    });
    // Searching on from `begin` keeps the order. Without a begin event this range and the next are
    // empty, so `end` is events.end() and the count 0, and the check fails without reading past
    // the list.
    const auto end = std::find_if(begin, events.end(), [&](const auto& e) {
      return e.Type == CLAP_EVENT_PARAM_GESTURE_END && e.Param == clap_id(depth.Index);
    });
    // Of value, begin, value, value, end it counts 2: the value before the gesture is left out.
    const auto values = std::count_if(begin, end, [&](const auto& e) {
      return e.Type == CLAP_EVENT_PARAM_VALUE && e.Param == clap_id(depth.Index);
    });
    // Searched from the back over all events, so a value sent after the gesture's end counts as
    // the last. It must equal the plug-in's own value exactly, while the knob's position has a
    // tolerance of 1e-4.
    const auto lastValue = std::find_if(events.rbegin(), events.rend(), [&](const auto& e) {
      return e.Type == CLAP_EVENT_PARAM_VALUE && e.Param == clap_id(depth.Index);
    });
    // Three o'clock on the knob's scale, in %.
    const double want = 100 * hosting_test::RightOfCentre;
    Check(end != events.end() && values >= 2 && std::abs(after - want) < 1e-4 &&
              lastValue != events.rend() && lastValue->Value == after,
          id + Text(": a drag of Depth sends a gesture with %d values inside, %g to %g",
                    int(values), before, after));
  }
  Check(gui.hide(plugin), id + ": hide");
  gui.destroy(plugin);
  // Lets messages still queued at the close run out before looking for what is left.
  Pump(50, params, sent);
  Check(Children(State.Window).empty() && State.Timers.empty(),
        id + ": closed, it leaves no window and no timer");
}

// Repeats the whole life of the editor in one instance, so that anything a close leaves behind
// shows in the cycle that left it and in those after it.
void OpenAndCloseMany(const clap_test::TInstance& instance, const std::string& id) {
  const clap_plugin_t* plugin = instance.Plugin();
  const auto& gui = instance.Get<clap_plugin_gui_t>(CLAP_EXT_GUI);
  const auto& params = instance.Get<clap_plugin_params_t>(CLAP_EXT_PARAMS);
  clap_test::TOutputEvents sent;
  clap_window_t parent{CLAP_WINDOW_API_WIN32, {}};
  parent.win32 = State.Window;
  int opened = 0, left = 0;
  for (int i = 0; i < Cycles; ++i) {
    if (gui.create(plugin, CLAP_WINDOW_API_WIN32, false) && gui.set_parent(plugin, &parent) &&
        gui.show(plugin)) {
      ++opened;
    }
    // Zero milliseconds puts the close right after the show, the case in which a first paint or
    // timer tick may still be pending.
    Pump(i % 8 == 0 ? 40 : 0, params, sent);
    gui.destroy(plugin);
    Pump(0, params, sent);
    if (!Children(State.Window).empty() || !State.Timers.empty()) ++left;
  }
  Check(opened == Cycles && left == 0,
        id + Text(": opened %d of %d times, left something behind %d times", opened, Cycles, left));
  // No knob is touched here, so any event would be a change the user did not make.
  Check(sent.Events().empty(), id + ": opening and closing sends the host nothing");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MODULE\n", argv[0]);
    return 2;
  }
  State.Window =
      CreateHostWindow(HostWindowProc, L"QuorvelClapTestHost", L"Quorvel CLAP test host");
  if (State.Window == nullptr) {
    std::fprintf(stderr, "cannot create the host's window (error %lu)\n", GetLastError());
    return 1;
  }
  try {
    const clap_test::TModule module(argv[1]);
    for (const char* id : {"org.quorvel.chorus", "org.quorvel.chorus-stereo"}) {
      // Declared before the instance and so destroyed after it, since the plug-in keeps the host's
      // pointer. The extensions are offered first because a plug-in may ask for them as early as
      // its init.
      clap_test::THost host;
      host.Offer(CLAP_EXT_TIMER_SUPPORT, &TimerSupport);
      host.Offer(CLAP_EXT_PARAMS, &HostParams);
      const clap_test::TInstance instance(module, host, id);
      State.Plugin = instance.Plugin();
      // Activated but never set processing, so parameter changes travel by flush and not by a
      // process call.
      if (!instance.Plugin()->activate(instance.Plugin(), 48000, 1, 512)) {
        Check(false, std::string(id) + ": activate");
      }
      OpenEditorOnce(instance, id);
      OpenAndCloseMany(instance, id);
      instance.Plugin()->deactivate(instance.Plugin());
      // Cleared while the instance still exists, so that no later WM_TIMER reaches a destroyed
      // plug-in.
      State.Plugin = nullptr;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel_clap_editor_window: %s\n", e.what());
    return 1;
  }
  DestroyWindow(State.Window);
  return Failures() == 0 ? 0 : 1;
}
