// The LV2 editor's binding without a host: a fake host records the writes and touches, port
// events go in as the host sends them, and the form is driven with the mouse as a user would.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editor/QuorvelEditForm.h"
#include "core/ParameterUnits.h"
#include "lv2/ui/QuorvelUiBinding.h"

namespace {

struct THostCall {
  enum TKind { Write, TouchOn, TouchOff } Kind;
  std::uint32_t Port;
  float Value;
  bool operator==(const THostCall&) const = default;
};

std::ostream& operator<<(std::ostream& os, const THostCall& c) {
  static const char* const kinds[] = {"write", "touch on", "touch off"};
  return os << kinds[c.Kind] << " port " << c.Port << " " << c.Value;
}

class TFakeHost final : public TQuorvelUiHost {
 public:
  void WritePort(std::uint32_t port, float value) override {
    Calls.push_back({THostCall::Write, port, value});
  }
  void Touch(std::uint32_t port, bool grabbed) override {
    Calls.push_back({grabbed ? THostCall::TouchOn : THostCall::TouchOff, port, 0});
  }
  std::vector<THostCall> Take() { return std::exchange(Calls, {}); }
  std::vector<THostCall> Calls;
};

// Ports away from the parameter indices, so that a mix-up of the two shows.
constexpr std::uint32_t Port(TParamIndex index) { return 20 + static_cast<std::uint32_t>(index); }
TQuorvelUiPorts Ports() {
  TQuorvelUiPorts ports{};
  for (const TParamInfo& row : QuorvelParams)
    ports[static_cast<std::size_t>(row.Index)] = Port(row.Index);
  return ports;
}

const TParamInfo& Row(TParamIndex index) { return QuorvelParams[static_cast<std::size_t>(index)]; }
float ToPort(TParamIndex index, float value) {
  return static_cast<float>(units::ToPlugin(Row(index), value));
}

// The port values of the parameters' defaults: bass mode on, 100 Hz, 11.2 ms, 50 %, 1 Hz, 25 %,
// Dual, lo-fi off, 100 %.
std::array<float, QuorvelParamCount> DefaultPortValues() {
  std::array<float, QuorvelParamCount> v{};
  for (const TParamInfo& row : QuorvelParams)
    v[static_cast<std::size_t>(row.Index)] = ToPort(row.Index, row.Default);
  return v;
}

// The nine writes of a change on the form, in the order the effect reads the form's values.
std::vector<THostCall> AllWrites(const std::array<float, QuorvelParamCount>& v) {
  std::vector<THostCall> calls;
  for (TParamIndex i :
       {piCutoff, piDelay, piDepth, piRate, piFeedback, piBassMode, piHiFi, piChannelMode, piMix})
    calls.push_back({THostCall::Write, Port(i), v[static_cast<std::size_t>(i)]});
  return calls;
}

using TRow = std::vector<THostCall>;

class UiBinding : public ::testing::Test {
 protected:
  TQuorvelEditForm form{nullptr};
  TFakeHost host;
  TQuorvelUiBinding binding{form, host, Ports()};

  UiBinding() {
    form.OnKnobDragBegins = [this](TParamIndex i) { binding.DragBegins(i); };
    form.OnKnobDragEnds = [this](TParamIndex i) { binding.DragEnds(i); };
  }
  void Event(TParamIndex index, float value) { binding.PortEvent(Port(index), value); }
  void Idle() {
    binding.IdleBegins();
    binding.IdleEnds();
  }
  // The host's values before its first idle call, then that call.
  void Open(const std::array<float, QuorvelParamCount>& values) {
    for (const TParamInfo& row : QuorvelParams)
      Event(row.Index, values[static_cast<std::size_t>(row.Index)]);
    Idle();
  }
  void Press(const TControl& c, int dx = 0, int dy = 0) {
    form.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, Mid(c).X + dx,
                    Mid(c).Y + dy);
  }
  void Move(const TControl& c, int dx, int dy) {
    form.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, Mid(c).X + dx,
                    Mid(c).Y + dy);
  }
  void Release(const TControl& c, int dx = 0, int dy = 0) {
    form.MouseInput(TMouseAction::maUp, TMouseButton::mbLeft, 0, Mid(c).X + dx, Mid(c).Y + dy);
  }
  void Click(const TControl& c) {
    Press(c);
    Release(c);
  }
  static TPoint Mid(const TControl& c) {
    return {c.Left() + c.Width() / 2, c.Top() + c.Height() / 2};
  }
  std::vector<TRubberLEDButtonState> ModeStates() const {
    return {form.rbMono->ButtonState(), form.rbStereo->ButtonState(), form.rbDual->ButtonState(),
            form.rbHaas->ButtonState()};
  }
};

TEST_F(UiBinding, TheOpeningValuesAreShownAtTheFirstIdleCallAndNothingGoesBack) {
  // Haas with feedback and mix that the form itself would not choose: opening changes none.
  std::array<float, QuorvelParamCount> v = DefaultPortValues();
  v[piBassMode] = 0;
  v[piCutoff] = 200;
  v[piDelay] = 5;
  v[piRate] = 2;
  v[piFeedback] = 30;
  v[piChannelMode] = 3;
  v[piHiFi] = 1;
  v[piMix] = 60;
  for (const TParamInfo& row : QuorvelParams)
    Event(row.Index, v[static_cast<std::size_t>(row.Index)]);
  EXPECT_EQ(form.rkCutoff->Value(), 0.0f) << "nothing is shown before the host's first idle call";
  Idle();
  EXPECT_EQ(host.Take(), TRow{});

  EXPECT_FALSE(form.rbBassMode->FLEDOn);
  EXPECT_FALSE(form.rkCutoff->Enabled());
  EXPECT_EQ(form.rkCutoff->Value(), 0.5f);
  EXPECT_EQ(form.rkDelay->Value(), 0.25f);
  EXPECT_EQ(form.rkDepth->Value(), 0.5f);
  EXPECT_EQ(form.rkRate->Value(), units::FromPlugin(Row(piRate), 2));
  EXPECT_EQ(ModeStates(), (std::vector{rlbUpOff, rlbUpOff, rlbUpOff, rlbUpOn}));
  // Greyed by Haas, the knobs show the feedback and mix the plug-in plays.
  EXPECT_EQ(form.rkFeedback->Value(), 0.3f);
  EXPECT_EQ(form.rkMix->Value(), 0.6f);
  EXPECT_FALSE(form.rkFeedback->Enabled());
  EXPECT_FALSE(form.rkMix->Enabled());
  EXPECT_TRUE(form.rbLoFi->FLEDOn);

  // Leaving Haas on the form brings back the host's feedback and mix; every other port gets the
  // host's own number back.
  Click(*form.rbStereo);
  Idle();
  v[piChannelMode] = 1;
  EXPECT_EQ(host.Take(), AllWrites(v));
}

// Each case on a newly opened editor with the parameters' defaults.
class UiBindingHostChange : public UiBinding, public ::testing::WithParamInterface<int> {};

struct THostChangeCase {
  const char* Name;
  TParamIndex Index;
  float Value;
  TRow Writes;      // at the end of the idle call after the change
  float HostHolds;  // the port's value then
};

const THostChangeCase kHostChanges[] = {
    {"a switch comes back canonical",
     piBassMode,
     0.7f,
     {{THostCall::Write, Port(piBassMode), 1}},
     1},
    {"lo-fi likewise", piHiFi, 0.3f, {{THostCall::Write, Port(piHiFi), 0}}, 0},
    {"a switch already canonical", piBassMode, 0.0f, {}, 0},
    {"a mode in between goes to the nearest",
     piChannelMode,
     0.8f,
     {{THostCall::Write, Port(piChannelMode), 1}},
     1},
    {"Haas holds feedback at 0 (mix is at 100 % already)",
     piChannelMode,
     2.7f,
     {{THostCall::Write, Port(piFeedback), 0}, {THostCall::Write, Port(piChannelMode), 3}},
     3},
    {"a knob keeps the host's number", piCutoff, 123.4f, {}, 123.4f},
    {"also outside the port's range", piDelay, 25.0f, {}, 25.0f},
    {"and a negative zero", piFeedback, -0.0f, {}, -0.0f},
};

TEST_P(UiBindingHostChange, ReachesTheFormAndWhatTheFormMakesOfItGoesBack) {
  const THostChangeCase& c = kHostChanges[GetParam()];
  SCOPED_TRACE(c.Name);
  Open(DefaultPortValues());
  ASSERT_EQ(host.Take(), TRow{});
  Event(c.Index, c.Value);
  EXPECT_EQ(host.Take(), TRow{}) << "writes wait for the end of the idle call";
  Idle();
  EXPECT_EQ(host.Take(), c.Writes);
  EXPECT_EQ(binding.HostValue(c.Index), c.HostHolds);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiBindingHostChange,
                         ::testing::Range(0, static_cast<int>(std::size(kHostChanges))));

TEST_F(UiBinding, AHostChangeMovesItsControl) {
  Open(DefaultPortValues());
  Event(piDepth, 80);
  EXPECT_EQ(form.rkDepth->Value(), 0.8f);
  Event(piHiFi, 1);
  EXPECT_TRUE(form.rbLoFi->FLEDOn);
  Event(piBassMode, 0);
  EXPECT_FALSE(form.rkCutoff->Enabled());
  Event(piChannelMode, 0);
  EXPECT_EQ(ModeStates(), (std::vector{rlbUpOn, rlbUpOff, rlbUpOff, rlbUpOff}));
  Idle();
  EXPECT_EQ(host.Take(), TRow{}) << "nothing needed correcting";
}

TEST_F(UiBinding, APresetTheHostAppliesPortByPortComesBackUnchanged) {
  // jalv sets a preset's ports in the order of their symbols: the mode before feedback and mix.
  // Entering and leaving Haas moves those two on the form for a moment; what is sent at the end
  // of the idle call is what the preset says.
  struct TPortValue {
    TParamIndex Index;
    float Value;
  };
  const std::vector<TPortValue> haasWidener{
      {piBassMode, 1},     {piChannelMode, 3}, {piCutoff, 150}, {piDelay, 15}, {piDepth, -0.0f},
      {piFeedback, -0.0f}, {piHiFi, 0},        {piMix, 100},    {piRate, 1}};
  const std::vector<TPortValue> jetFlanger{{piBassMode, 1}, {piChannelMode, 0}, {piCutoff, 80},
                                           {piDelay, 1},    {piDepth, 80},      {piFeedback, 75},
                                           {piHiFi, 0},     {piMix, 50},        {piRate, 1.0f / 6}};
  Open(DefaultPortValues());
  for (const auto& preset : {haasWidener, jetFlanger, haasWidener}) {
    for (const TPortValue& p : preset) Event(p.Index, p.Value);
    Idle();
    EXPECT_EQ(host.Take(), TRow{});
  }
  EXPECT_EQ(ModeStates(), (std::vector{rlbUpOff, rlbUpOff, rlbUpOff, rlbUpOn}));
  EXPECT_EQ(form.SavedFeedback(), 0.75f) << "leaving Haas brings back the jet flanger's feedback";
}

TEST_F(UiBinding, AHaasClickWritesAllNineValuesAndTheHostsEchoesChangeNothing) {
  const std::array<float, QuorvelParamCount> opened = DefaultPortValues();
  Open(opened);
  Click(*form.rbHaas);
  Idle();
  std::array<float, QuorvelParamCount> v = opened;
  v[piFeedback] = 0;
  v[piChannelMode] = 3;
  v[piMix] = 100;
  const TRow writes = AllWrites(v);
  EXPECT_EQ(host.Take(), writes);

  // The host (Ardour does) sends every write back.
  for (const THostCall& w : writes) binding.PortEvent(w.Port, w.Value);
  Idle();
  EXPECT_EQ(host.Take(), TRow{});
  EXPECT_EQ(ModeStates(), (std::vector{rlbUpOff, rlbUpOff, rlbUpOff, rlbUpOn}));
  EXPECT_EQ(form.SavedFeedback(), 0.25f);
}

TEST_F(UiBinding, AKnobDragIsTouchedAndTheDraggedValueIsNotMovedByTheHost) {
  Open(DefaultPortValues());
  Press(*form.rkDepth, -30, 20);
  EXPECT_EQ(host.Take(), (TRow{{THostCall::TouchOn, Port(piDepth), 0}}));
  Move(*form.rkDepth, 30, 20);
  const float dragged = form.rkDepth->Value();
  ASSERT_NE(dragged, 0.5f);

  // An echo of an earlier write, or the host's automation: the knob stays under the pointer, and
  // the idle call tells the host the dragged value.
  Event(piDepth, 10);
  Idle();
  EXPECT_EQ(form.rkDepth->Value(), dragged);
  EXPECT_EQ(host.Take(), (TRow{{THostCall::Write, Port(piDepth), ToPort(piDepth, dragged)}}));
  // Another control still follows the host.
  Event(piRate, 4);
  EXPECT_EQ(form.rkRate->Value(), units::FromPlugin(Row(piRate), 4));

  Release(*form.rkDepth, 30, 20);
  std::array<float, QuorvelParamCount> v = DefaultPortValues();
  v[piDepth] = ToPort(piDepth, dragged);
  v[piRate] = 4;
  TRow expected = AllWrites(v);
  expected.push_back({THostCall::TouchOff, Port(piDepth), 0});
  EXPECT_EQ(host.Take(), expected) << "the release's values go out before the gesture ends";
  EXPECT_EQ(form.rkDepth->Value(), dragged);

  // The host's echo of the release is what it holds already.
  Event(piDepth, v[piDepth]);
  Idle();
  EXPECT_EQ(host.Take(), TRow{});
}

TEST_F(UiBinding, ADragWritesTheKnobsValueAtEachIdleCallInsideTouch) {
  Open(DefaultPortValues());
  const TRubberKnob& knob = *form.rkMix;
  // From seven o'clock over the top to five o'clock, a step for each idle call.
  const std::pair<int, int> path[] = {{-20, 20}, {-28, 0}, {-20, -20}, {0, -28},
                                      {20, -20}, {28, 0},  {20, 20}};
  std::vector<float> written;
  Press(*form.rkMix, path[0].first, path[0].second);
  Idle();
  for (const THostCall& c : host.Take()) {
    if (c.Kind == THostCall::Write) written.push_back(c.Value);
    EXPECT_EQ(c.Port, Port(piMix)) << c;
  }
  for (std::size_t i = 1; i < std::size(path); ++i) {
    Move(knob, path[i].first, path[i].second);
    Idle();
    const TRow calls = host.Take();
    ASSERT_EQ(calls.size(), 1u) << "step " << i;
    EXPECT_EQ(calls[0], (THostCall{THostCall::Write, Port(piMix), ToPort(piMix, knob.Value())}));
    written.push_back(calls[0].Value);
    // The host sends each write back; the next idle call has nothing new to say.
    binding.PortEvent(calls[0].Port, calls[0].Value);
    Idle();
    EXPECT_EQ(host.Take(), TRow{}) << "step " << i;
  }
  EXPECT_EQ(form.Value(piMix), 1.0f) << "the form takes the knob's value only at the release";
  ASSERT_EQ(written.size(), std::size(path));
  for (std::size_t i = 1; i < written.size(); ++i) EXPECT_GT(written[i], written[i - 1]);
  EXPECT_LT(written.front(), 10.0f);
  EXPECT_GT(written.back(), 90.0f);

  // Two moves between idle calls: the host hears where the knob is, not where it was.
  Move(knob, 20, -20);
  Move(knob, 0, -28);
  Idle();
  const float top = ToPort(piMix, knob.Value());
  EXPECT_EQ(host.Take(), (TRow{{THostCall::Write, Port(piMix), top}}));
  Release(knob, 0, -28);
  std::array<float, QuorvelParamCount> v = DefaultPortValues();
  v[piMix] = top;
  TRow expected = AllWrites(v);
  expected.push_back({THostCall::TouchOff, Port(piMix), 0});
  EXPECT_EQ(host.Take(), expected);
}

// The editor closed by the host in the middle of a drag: the knob's value as it stands goes out,
// then the touch's release. Without a drag, closing sends nothing.
TEST_F(UiBinding, ClosingMidDragEndsTheTouch) {
  struct TCase {
    const char* Name;
    bool Moved;  // the knob moved since the last idle call
  };
  for (const TCase c : {TCase{"moved since the last idle call", true}, {"sent already", false}}) {
    SCOPED_TRACE(c.Name);
    TQuorvelEditForm closing{nullptr};
    TFakeHost closingHost;
    TQuorvelUiBinding b{closing, closingHost, Ports()};
    closing.OnKnobDragBegins = [&b](TParamIndex i) { b.DragBegins(i); };
    closing.OnKnobDragEnds = [&b](TParamIndex i) { b.DragEnds(i); };
    b.IdleBegins();
    b.IdleEnds();
    const TControl& knob = *closing.rkRate;
    const TPoint mid = Mid(knob);
    closing.MouseInput(TMouseAction::maDown, TMouseButton::mbLeft, ssLeft, mid.X - 20, mid.Y);
    b.IdleEnds();
    if (c.Moved)
      closing.MouseInput(TMouseAction::maMove, TMouseButton::mbLeft, ssLeft, mid.X, mid.Y - 25);
    const std::vector<THostCall> before = closingHost.Take();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front(), (THostCall{THostCall::TouchOn, Port(piRate), 0}));

    closing.OnKnobDragBegins = closing.OnKnobDragEnds = nullptr;  // as the UI's own close does
    b.Close();
    TRow expected;
    if (c.Moved)
      expected.push_back({THostCall::Write, Port(piRate), ToPort(piRate, closing.rkRate->Value())});
    expected.push_back({THostCall::TouchOff, Port(piRate), 0});
    EXPECT_EQ(closingHost.Take(), expected);
    b.Close();
    EXPECT_EQ(closingHost.Take(), TRow{}) << "a second close has nothing to end";
  }
  binding.Close();
  EXPECT_EQ(host.Take(), TRow{}) << "no drag, nothing to end";
}

TEST_F(UiBinding, OnlyAnEnabledKnobsDragIsTouched) {
  Open(DefaultPortValues());
  Event(piChannelMode, 3);  // Haas: feedback and mix cannot be turned
  Idle();
  host.Take();
  Click(*form.rkFeedback);
  Click(*form.rbLoFi);
  Idle();
  const TRow calls = host.Take();
  ASSERT_FALSE(calls.empty()) << "the lo-fi click writes";
  for (const THostCall& c : calls) EXPECT_EQ(c.Kind, THostCall::Write) << c;
}

TEST_F(UiBinding, PortsOfNoParameterAndValuesThatAreNoNumbersAreLeftAlone) {
  Open(DefaultPortValues());
  binding.PortEvent(Port(piBassMode) - 1, 0.0f);
  binding.PortEvent(Port(piMix) + 1, 0.0f);
  Event(piDepth, std::numeric_limits<float>::quiet_NaN());
  Event(piCutoff, std::numeric_limits<float>::infinity());
  Idle();
  EXPECT_EQ(host.Take(), TRow{});
  EXPECT_EQ(form.rkDepth->Value(), 0.5f);
  EXPECT_EQ(form.rkCutoff->Value(), 0.25f);
  EXPECT_EQ(binding.HostValue(piDepth), 50.0f);
}

TEST_F(UiBinding, APortFirstHeardAfterOpeningIsShownWithoutAnswer) {
  std::array<float, QuorvelParamCount> v = DefaultPortValues();
  Event(piDepth, v[piDepth]);
  Idle();
  Event(piChannelMode, 3);
  Event(piFeedback, 40);
  Idle();
  EXPECT_EQ(host.Take(), TRow{});
  EXPECT_EQ(ModeStates(), (std::vector{rlbUpOff, rlbUpOff, rlbUpOff, rlbUpOn}));
  EXPECT_EQ(form.rkFeedback->Value(), 0.4f) << "shown as the host has it";
}

TEST(UiBindingLifetime, TheFormLetsGoOfTheBindingWithIt) {
  TQuorvelEditForm form{nullptr};
  TFakeHost host;
  {
    TQuorvelUiBinding binding(form, host, Ports());
    EXPECT_EQ(form.Effect(), &binding);
  }
  EXPECT_EQ(form.Effect(), nullptr);
  form.SetDepth(0.3f);  // no binding to call any more
  EXPECT_EQ(host.Calls, TRow{});
}

}  // namespace
