// The built editor library as an LV2 host meets it: loaded with dlopen, instantiated with a fake
// host's features inside a window of a private X server, driven by idle calls and port events,
// and used with the real pointer.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "effect/ParameterTable.h"
#include "lv2/PluginUris.h"
#include "tests/hosting/EditorLayout.h"
#include "tests/x11/X11TestHost.h"
#include "tests/x11/XvfbServer.h"

namespace {

using hosting_test::Knob;
using x11_test::TX11TestHost;
using x11_test::TXvfbServer;

// The host maps port symbols to indices away from the plug-in's own layout, so that a UI that
// ignored the map would write to the wrong ports.
constexpr std::uint32_t kPortBase = 30;
// Depth has index 3, so its port is 33. A UI that wrote to port 3 would have no match in
// LastWriteTo.
std::uint32_t PortOf(TParamIndex index) { return kPortBase + static_cast<std::uint32_t>(index); }

struct TWrite {
  std::uint32_t Port;
  float Value;
};

// A host's side of one UI: its features, its records of what the UI did.
class TFakeHost {
 public:
  explicit TFakeHost(Window parent, float scaleFactor = 0) {
    FMap = {this, [](LV2_URID_Map_Handle h, const char* uri) {
              return static_cast<TFakeHost*>(h)->Map(uri);
            }};
    FPortMap = {this, [](LV2UI_Feature_Handle, const char* symbol) {
                  for (const TParamInfo& row : QuorvelParams)
                    if (row.Symbol == symbol) return PortOf(row.Index);
                  return LV2UI_INVALID_PORT_INDEX;
                }};
    FResize = {this, [](LV2UI_Feature_Handle h, int width, int height) {
                 static_cast<TFakeHost*>(h)->Resized.push_back({width, height});
                 return 0;
               }};
    FTouch = {this, [](LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed) {
                static_cast<TFakeHost*>(h)->Events.push_back((grabbed ? "touch " : "untouch ") +
                                                             std::to_string(port));
              }};
    FScale = scaleFactor;
    FOptions[0] = {LV2_OPTIONS_INSTANCE, 0,      Map(LV2_UI__scaleFactor), sizeof(float),
                   Map(LV2_ATOM__Float), &FScale};
    FOptions[1] = {};
    FFeatures = {{LV2_UI__parent, reinterpret_cast<void*>(parent)},
                 {LV2_UI__idleInterface, nullptr},
                 {LV2_UI__resize, &FResize},
                 {LV2_UI__touch, &FTouch},
                 {LV2_UI__portMap, &FPortMap},
                 {LV2_URID__map, &FMap},
                 {LV2_OPTIONS__options, scaleFactor > 0 ? FOptions : nullptr}};
  }
  // The feature list without the features named.
  std::vector<const LV2_Feature*> Features(const std::vector<std::string>& without = {}) const {
    std::vector<const LV2_Feature*> list;
    for (const LV2_Feature& f : FFeatures)
      if (f.data || std::string(f.URI) == LV2_UI__idleInterface)
        if (std::find(without.begin(), without.end(), f.URI) == without.end()) list.push_back(&f);
    list.push_back(nullptr);
    return list;
  }
  static void Write(LV2UI_Controller c, std::uint32_t port, std::uint32_t size,
                    std::uint32_t protocol, const void* buffer) {
    auto* host = static_cast<TFakeHost*>(c);
    if (protocol != 0 || size != sizeof(float)) {
      host->Events.push_back("bad write");
      return;
    }
    const float value = *static_cast<const float*>(buffer);
    host->Writes.push_back({port, value});
    host->Events.push_back("write " + std::to_string(port));
  }

  std::vector<std::pair<int, int>> Resized;
  std::vector<TWrite> Writes;
  // Touches and writes share this list, so their order against each other can be checked. Writes
  // alone could not show that a gesture encloses its values.
  std::vector<std::string> Events;

 private:
  // The new number is worked out before the insertion, so the first URI gets 1 and the second 2.
  // Zero stays unused because LV2 reserves it for a failed mapping. A repeated URI gets its
  // earlier number back.
  LV2_URID Map(const char* uri) {
    auto [it, added] = FUrids.try_emplace(uri, static_cast<LV2_URID>(FUrids.size() + 1));
    return it->second;
  }
  std::map<std::string, LV2_URID> FUrids;
  LV2_URID_Map FMap{};
  LV2UI_Port_Map FPortMap{};
  LV2UI_Resize FResize{};
  LV2UI_Touch FTouch{};
  float FScale = 0;
  LV2_Options_Option FOptions[2]{};
  std::vector<LV2_Feature> FFeatures;
};

struct TDlClose {
  void operator()(void* h) const { dlclose(h); }
};

class UiInstance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      server = std::make_unique<TXvfbServer>();
      setenv("DISPLAY", server->DisplayName().c_str(),
             1);  // the UI opens the display the host uses
    } catch (const std::exception& e) {
      serverError = e.what();
    }
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server) << serverError;
    library.reset(dlopen(QUORVEL_LV2_UI_PATH, RTLD_NOW | RTLD_LOCAL));
    ASSERT_TRUE(library) << dlerror();
    auto entry =
        reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library.get(), "lv2ui_descriptor"));
    ASSERT_TRUE(entry);
    descriptor = entry(0);
    ASSERT_TRUE(descriptor);
    idle =
        static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_TRUE(idle);
    xhost = std::make_unique<TX11TestHost>(server->DisplayName());
  }
  void TearDown() override {
    Close();
    xhost.reset();
  }

  // Instantiates the UI; false when it refuses.
  bool Open(TFakeHost& host, const std::vector<std::string>& without = {}) {
    const std::vector<const LV2_Feature*> features = host.Features(without);
    LV2UI_Widget w = nullptr;
    ui = descriptor->instantiate(descriptor, lv2uri::Mono.data(), "", TFakeHost::Write, &host, &w,
                                 features.data());
    widget = reinterpret_cast<Window>(w);
    return ui != nullptr;
  }
  void Close() {
    if (ui) descriptor->cleanup(ui);
    ui = nullptr;
  }
  void Event(TParamIndex index, float value) { EventTo(ui, index, value); }
  void EventTo(LV2UI_Handle to, TParamIndex index, float value) {
    descriptor->port_event(to, PortOf(index), sizeof value, 0, &value);
  }
  // The host's port values of the parameters' defaults, as a host sends them on opening.
  void SendDefaults(LV2UI_Handle to = nullptr) {
    const float values[] = {1, 100, 11.2f, 50, 1, 25, 2, 0, 100};
    for (const TParamInfo& row : QuorvelParams)
      EventTo(to ? to : ui, row.Index, values[static_cast<std::size_t>(row.Index)]);
  }
  int Idle() { return idle->idle(ui); }
  // Idle calls, as a host makes them, until done() holds (about two seconds at most).
  bool IdleUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
      Idle();
      XSync(xhost->Connection(), False);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  int Red(int x, int y, int scale = 1) {
    const auto p = xhost->Pixels(widget, 560 * scale, 285 * scale);
    return static_cast<int>(
        p[static_cast<std::size_t>(y * scale) * static_cast<std::size_t>(560 * scale) +
          static_cast<std::size_t>(x * scale)] &
        0xFF);
  }
  static const TWrite* LastWriteTo(const TFakeHost& host, TParamIndex index) {
    for (auto it = host.Writes.rbegin(); it != host.Writes.rend(); ++it)
      if (it->Port == PortOf(index)) return &*it;
    return nullptr;
  }

  static inline std::unique_ptr<TXvfbServer> server;
  static inline std::string serverError;
  std::unique_ptr<void, TDlClose> library;
  const LV2UI_Descriptor* descriptor = nullptr;
  const LV2UI_Idle_Interface* idle = nullptr;
  std::unique_ptr<TX11TestHost> xhost;
  LV2UI_Handle ui = nullptr;
  Window widget = 0;
};

TEST_F(UiInstance, OneX11UiPerPlugInAtItsUri) {
  EXPECT_STREQ(descriptor->URI, lv2uri::UiOf(lv2uri::Mono).c_str());
  auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library.get(), "lv2ui_descriptor"));
  ASSERT_TRUE(entry(1));
  EXPECT_STREQ(entry(1)->URI, lv2uri::UiOf(lv2uri::Stereo).c_str());
  // A null descriptor is how an LV2 host learns that the list has ended.
  EXPECT_EQ(entry(2), nullptr);
  EXPECT_EQ(descriptor->extension_data(LV2_UI__showInterface), nullptr);
}

TEST_F(UiInstance, RefusesAHostWithoutParentWindow) {
  TFakeHost host(xhost->Parent());
  EXPECT_FALSE(Open(host, {LV2_UI__parent}));
  TFakeHost gone(static_cast<Window>(0x7fffff0));  // no such window
  EXPECT_FALSE(Open(gone));
  EXPECT_TRUE(host.Writes.empty());
}

// Qtractor 0.9.31 offers the parent, resize, touch and the port map, and calls idle through the
// extension data without passing ui:idleInterface: the editor opens and those calls drive it.
TEST_F(UiInstance, OpensForAHostThatCallsIdleWithoutOfferingTheFeature) {
  TFakeHost host(xhost->Parent());
  ASSERT_TRUE(Open(host, {LV2_UI__idleInterface, LV2_URID__map, LV2_OPTIONS__options}));
  const TX11TestHost::TGeometry g = xhost->Geometry(widget);
  EXPECT_EQ(g.Parent, xhost->Parent());
  EXPECT_EQ(g.Width, 560);
  EXPECT_EQ(g.Height, 285);
  SendDefaults();
  ASSERT_TRUE(IdleUntil([&] {
    return hosting_test::LedLit(Red(hosting_test::BassMode.LedX(), hosting_test::BassMode.LedY()));
  }));
  xhost->MoveTo(hosting_test::LoFi.ClickX(), hosting_test::LoFi.ClickY());
  xhost->Press();
  xhost->Release();
  ASSERT_TRUE(IdleUntil([&] { return LastWriteTo(host, piHiFi) != nullptr; }));
  EXPECT_EQ(LastWriteTo(host, piHiFi)->Value, 1.0f);
}

TEST_F(UiInstance, EmbedsTheEditorAndAsksForItsSize) {
  TFakeHost host(xhost->Parent());
  ASSERT_TRUE(Open(host));
  const TX11TestHost::TGeometry g = xhost->Geometry(widget);
  EXPECT_EQ(g.Parent, xhost->Parent());
  EXPECT_EQ(g.Width, 560);
  EXPECT_EQ(g.Height, 285);
  EXPECT_TRUE(g.Viewable);
  EXPECT_EQ(host.Resized, (std::vector<std::pair<int, int>>{{560, 285}}));
  EXPECT_EQ(Idle(), 0);
}

TEST_F(UiInstance, TheHostsValuesLightTheLedsAndThePointersChangesReachTheHost) {
  TFakeHost host(xhost->Parent());
  ASSERT_TRUE(Open(host));
  SendDefaults();
  // Dual and bass mode lit, lo-fi dark.
  ASSERT_TRUE(IdleUntil([&] {
    return hosting_test::LedLit(
        Red(hosting_test::ModeButtons[2].LedX(), hosting_test::ModeButtons[2].LedY()));
  }));
  EXPECT_TRUE(
      hosting_test::LedLit(Red(hosting_test::BassMode.LedX(), hosting_test::BassMode.LedY())));
  EXPECT_TRUE(hosting_test::LedDark(Red(hosting_test::LoFi.LedX(), hosting_test::LoFi.LedY())));
  EXPECT_TRUE(host.Writes.empty()) << "opening changes nothing";

  // A drag on the depth knob, released at three o'clock: touched first, the depth alone written
  // while the knob turns, all nine at the release, then the touch let go.
  const hosting_test::TKnobPlace& depth = Knob("depth");
  const std::string depthPort = std::to_string(PortOf(piDepth));
  xhost->MoveTo(depth.CentreX() - 20, depth.CentreY() + 20);
  xhost->Press();
  ASSERT_TRUE(IdleUntil([&] { return !host.Events.empty(); }));
  EXPECT_EQ(host.Events.front(), "touch " + depthPort);
  xhost->MoveTo(depth.CentreX(), depth.CentreY() - 25);
  xhost->MoveTo(depth.CentreX() + 30, depth.CentreY());
  xhost->Release();
  ASSERT_TRUE(IdleUntil([&] { return host.Events.back() == "untouch " + depthPort; }));
  ASSERT_GE(host.Events.size(), 11u);
  const std::size_t releaseWrites = host.Events.size() - 10;
  for (std::size_t i = 1; i < releaseWrites; ++i)
    EXPECT_EQ(host.Events[i], "write " + depthPort) << "event " << i;
  ASSERT_GE(host.Writes.size(), 9u);
  std::vector<std::uint32_t> ports;
  for (auto it = host.Writes.end() - 9; it != host.Writes.end(); ++it) ports.push_back(it->Port);
  std::sort(ports.begin(), ports.end());
  for (const TParamInfo& row : QuorvelParams)
    EXPECT_EQ(ports[static_cast<std::size_t>(row.Index)], PortOf(row.Index));
  ASSERT_TRUE(LastWriteTo(host, piDepth));
  EXPECT_NEAR(LastWriteTo(host, piDepth)->Value, 100 * hosting_test::RightOfCentre, 1e-3);
  EXPECT_EQ(LastWriteTo(host, piCutoff)->Value, 100.0f)
      << "the other ports get the host's own values";

  // A click on Haas: the mode, feedback 0 and mix 100 %.
  host.Writes.clear();
  const hosting_test::TButtonPlace& haas = hosting_test::ModeButtons[3];
  xhost->MoveTo(haas.ClickX(), haas.ClickY());
  xhost->Press();
  xhost->Release();
  ASSERT_TRUE(IdleUntil([&] { return host.Writes.size() >= 9; }));
  EXPECT_EQ(host.Writes.size(), 9u);
  EXPECT_EQ(LastWriteTo(host, piChannelMode)->Value, 3.0f);
  EXPECT_EQ(LastWriteTo(host, piFeedback)->Value, 0.0f);
  EXPECT_EQ(LastWriteTo(host, piMix)->Value, 100.0f);
  EXPECT_TRUE(hosting_test::LedLit(Red(haas.LedX(), haas.LedY())));
  EXPECT_TRUE(hosting_test::LedDark(
      Red(hosting_test::ModeButtons[2].LedX(), hosting_test::ModeButtons[2].LedY())));

  // The host turning the lo-fi switch on lights it.
  Event(piHiFi, 1);
  EXPECT_TRUE(IdleUntil([&] {
    return hosting_test::LedLit(Red(hosting_test::LoFi.LedX(), hosting_test::LoFi.LedY()));
  }));
}

TEST_F(UiInstance, AtScaleFactorTwoTheEditorIsDoubledAndThePointerMappedBack) {
  TFakeHost host(xhost->Parent(), 2.0f);
  ASSERT_TRUE(Open(host));
  const TX11TestHost::TGeometry g = xhost->Geometry(widget);
  EXPECT_EQ(g.Width, 1120);
  EXPECT_EQ(g.Height, 570);
  EXPECT_EQ(host.Resized, (std::vector<std::pair<int, int>>{{1120, 570}}));
  SendDefaults();
  ASSERT_TRUE(IdleUntil([&] {
    return hosting_test::LedLit(
        Red(hosting_test::BassMode.LedX(), hosting_test::BassMode.LedY(), 2));
  }));
  // Every composed pixel shows as a 2 by 2 block.
  const std::vector<std::uint32_t> p = xhost->Pixels(widget, 1120, 570);
  int mismatches = 0;
  for (int y = 0; y < 570; y += 2)
    for (int x = 0; x < 1120; x += 2) {
      const std::uint32_t v = p[static_cast<std::size_t>(y) * 1120 + x];
      mismatches += p[static_cast<std::size_t>(y) * 1120 + x + 1] != v ||
                    p[static_cast<std::size_t>(y + 1) * 1120 + x] != v ||
                    p[static_cast<std::size_t>(y + 1) * 1120 + x + 1] != v;
    }
  EXPECT_EQ(mismatches, 0);

  xhost->MoveTo(2 * hosting_test::LoFi.ClickX(), 2 * hosting_test::LoFi.ClickY());
  xhost->Press();
  xhost->Release();
  ASSERT_TRUE(IdleUntil([&] { return LastWriteTo(host, piHiFi) != nullptr; }));
  EXPECT_EQ(LastWriteTo(host, piHiFi)->Value, 1.0f);
}

TEST_F(UiInstance, TwoEditorsInOneProcessKeepToTheirOwnPorts) {
  // A host shows the editors of two plug-in instances at once.
  TFakeHost hostA(xhost->Parent()), hostB(xhost->Parent());
  ASSERT_TRUE(Open(hostA));
  const LV2UI_Handle first = std::exchange(ui, nullptr);
  const Window firstWidget = widget;
  ASSERT_TRUE(Open(hostB));  // the second lies over the first at the parent's origin
  EXPECT_NE(widget, firstWidget);
  SendDefaults(first);
  SendDefaults();
  EventTo(first, piHiFi, 1);  // only the first editor's lo-fi
  idle->idle(first);

  xhost->MoveTo(hosting_test::ModeButtons[0].ClickX(), hosting_test::ModeButtons[0].ClickY());
  xhost->Press();
  xhost->Release();
  ASSERT_TRUE(IdleUntil([&] {
    idle->idle(first);
    return LastWriteTo(hostB, piChannelMode) != nullptr;
  }));
  EXPECT_EQ(LastWriteTo(hostB, piChannelMode)->Value, 0.0f);
  EXPECT_EQ(LastWriteTo(hostB, piHiFi)->Value, 0.0f)
      << "the other editor's lo-fi is not this one's";
  EXPECT_TRUE(hostA.Writes.empty());
  descriptor->cleanup(first);
}

// A host closes the editor while the user still holds a knob: the cleanup lets go of the touch.
TEST_F(UiInstance, ClosingDuringADragReleasesTheTouch) {
  TFakeHost host(xhost->Parent());
  ASSERT_TRUE(Open(host));
  SendDefaults();
  Idle();
  const hosting_test::TKnobPlace& rate = Knob("rate");
  const std::string ratePort = std::to_string(PortOf(piRate));
  xhost->MoveTo(rate.CentreX() - 20, rate.CentreY() + 20);
  xhost->Press();
  xhost->MoveTo(rate.CentreX(), rate.CentreY() - 25);
  // Straight up is the middle of the scale: 1 Hz, written while the knob is held.
  ASSERT_TRUE(IdleUntil([&] {
    const TWrite* w = LastWriteTo(host, piRate);
    return w && std::fabs(w->Value - 1.0f) < 1e-3f;
  }));
  ASSERT_EQ(host.Events.front(), "touch " + ratePort);
  ASSERT_EQ(std::count(host.Events.begin(), host.Events.end(), "untouch " + ratePort), 0);
  Close();
  EXPECT_EQ(host.Events.back(), "untouch " + ratePort);
  EXPECT_EQ(std::count(host.Events.begin(), host.Events.end(), "untouch " + ratePort), 1);
  xhost->Release();
}

TEST_F(UiInstance, IdleSaysWhenTheHostDestroyedTheWindow) {
  TFakeHost host(xhost->Parent());
  ASSERT_TRUE(Open(host));
  SendDefaults();
  EXPECT_EQ(Idle(), 0);
  xhost->DestroyParent();
  // IdleUntil drops the result of its own idle call, so the condition asks again. The nonzero
  // answer must therefore persist on later calls.
  EXPECT_TRUE(IdleUntil([&] { return Idle() != 0; }));
  Event(piDepth, 10);  // still safe to talk to until cleanup
  // Closing here runs cleanup with the window already gone.
  Close();
}

// The pointer through the X11 UI: over a knob its value shows on a plate, gone when the pointer
// leaves; a wheel notch steps it and a double click returns it to its default, each touched and
// written to the host as a drag is.
TEST_F(UiInstance, TheKnobsReadoutWheelAndDoubleClickReachTheHost) {
  TFakeHost host(xhost->Parent());
  ASSERT_TRUE(Open(host));
  SendDefaults();
  ASSERT_TRUE(IdleUntil([&] {
    return hosting_test::LedLit(
        Red(hosting_test::ModeButtons[2].LedX(), hosting_test::ModeButtons[2].LedY()));
  }));
  const hosting_test::TKnobPlace& rate = Knob("rate");
  const int plateX = rate.CentreX(), plateY = rate.CentreY() - 27;
  xhost->MoveTo(20, 275);
  int idles = 0;
  IdleUntil([&] { return ++idles == 20; });  // the move reaches the UI
  const int before = Red(plateX, plateY);
  xhost->MoveTo(rate.CentreX() + 3, rate.CentreY() - 12);
  EXPECT_TRUE(IdleUntil([&] { return Red(plateX, plateY) != before; })) << "a plate over the knob";

  const std::string ratePort = std::to_string(PortOf(piRate));
  xhost->Press(4);
  xhost->Release(4);
  ASSERT_TRUE(IdleUntil([&] { return LastWriteTo(host, piRate) != nullptr; }));
  EXPECT_NEAR(LastWriteTo(host, piRate)->Value, QuorvelParams[piRate].ToUser(0.51f), 1e-4);
  EXPECT_NE(std::find(host.Events.begin(), host.Events.end(), "touch " + ratePort),
            host.Events.end());
  EXPECT_NE(std::find(host.Events.begin(), host.Events.end(), "untouch " + ratePort),
            host.Events.end());
  xhost->MoveTo(20, 275);
  EXPECT_TRUE(IdleUntil([&] { return Red(plateX, plateY) == before; })) << "the plate gone";

  Event(piDelay, 18);
  idles = 0;
  IdleUntil([&] { return ++idles == 20; });
  host.Writes.clear();
  const hosting_test::TKnobPlace& delay = Knob("delay");
  xhost->MoveTo(delay.CentreX() + 3, delay.CentreY() - 12);
  for (int i = 0; i < 2; ++i) {
    xhost->Press();
    xhost->Release();
  }
  ASSERT_TRUE(IdleUntil([&] {
    const TWrite* w = LastWriteTo(host, piDelay);
    return w && std::fabs(w->Value - 11.2f) < 1e-3;
  })) << "the delay back to its default, 11.2 ms";
}

}  // namespace
