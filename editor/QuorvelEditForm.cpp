#include "editor/QuorvelEditForm.h"

#include <thread>
#include <utility>

#include "controls/ControlClasses.h"
#include "editor/KnobReadout.h"
#include "platform/ClassRegistry.h"

namespace {

constexpr const TParamInfo& Row(TParamIndex index) {
  return QuorvelParams[static_cast<std::size_t>(index)];
}

// The form's controls by the table's kinds: the knobs take the stored value itself, the switches
// and the mode buttons the row's user value (lo-fi's row is the inverted hi-fi switch).
static_assert(
    [] {
      for (const TParamIndex index : {piCutoff, piDelay, piDepth, piRate, piFeedback, piMix}) {
        if (Row(index).Kind != TParamKind::Continuous) return false;
      }
      return Row(piBassMode).Kind == TParamKind::Switch && Row(piHiFi).Kind == TParamKind::Switch &&
             Row(piHiFi).Inverted && Row(piChannelMode).Kind == TParamKind::Choice;
    }(),
    "each parameter's control is of its row's kind");

double SwitchPosition(bool lit) { return lit ? 1.0 : 0.0; }

}  // namespace

// The loader needs the kit's classes and the form's own class name before the first form loads.
void TQuorvelEditForm::RegisterClasses() {
  // The initializer of a local static runs once, even with several threads constructing forms, so
  // repeated calls register nothing twice.
  static const bool registered = [] {
    RegisterControlClasses();
    RegisterBaseClass<TQuorvelEditForm>("TQuorvelEditForm", "TForm");
    return true;
  }();
  (void)registered;
}

TQuorvelEditForm::TQuorvelEditForm(TComponent* owner) : TForm(owner) {
  RegisterClasses();
  using F = TQuorvelEditForm;
  RegisterHandler("FormCreate", &F::FormCreate);
  RegisterHandler("rkCutoffChange", &F::rkCutoffChange);
  RegisterHandler("rkDelayChange", &F::rkDelayChange);
  RegisterHandler("rkDepthChange", &F::rkDepthChange);
  RegisterHandler("rkRateChange", &F::rkRateChange);
  RegisterHandler("rkFeedbackChange", &F::rkFeedbackChange);
  RegisterHandler("rkMixChange", &F::rkMixChange);
  RegisterHandler("rbBassModeChange", &F::rbBassModeChange);
  RegisterHandler("rbLoFiChange", &F::rbLoFiChange);
  RegisterHandler("rbModeChange", &F::rbModeChange);
  RegisterHandler("rbMonoLEDChange", &F::rbMonoLEDChange);
  RegisterHandler("LogoImageClick", &F::LogoImageClick);
  LoadDescription("TQUORVELEDITFORM");
  BindControls();
  BindKnobs();
  DoCreate();
}

void TQuorvelEditForm::BindKnobs() {
  // Added last, so that it is drawn above every control; hidden until a knob shows it.
  Readout = new TValuePlate(this);  // owned by the form as a component
  Readout->SetParent(this);
  for (const TParamInfo& row : QuorvelParams) {
    TRubberKnob* knob = KnobOf(row.Index);
    if (!knob) continue;
    knob->SetDefaultValue(row.Default);
    knob->SetReadout(Readout, [&row](float value) { return KnobReadoutText(row, value); });
    knob->OnStepBegins = [this](TObject* sender) { StepBegins(sender); };
    knob->OnStepEnds = [this](TObject* sender) { StepEnds(sender); };
  }
}

// A wheel notch is a gesture as a drag is: begun, the value set, ended.
void TQuorvelEditForm::StepBegins(TObject* knob) {
  FDragged = KnobParameter(dynamic_cast<const TControl*>(knob));
  if (FDragged && OnKnobDragBegins) OnKnobDragBegins(*FDragged);
}

void TQuorvelEditForm::StepEnds(TObject*) {
  if (const std::optional<TParamIndex> ended = std::exchange(FDragged, std::nullopt)) {
    if (OnKnobDragEnds) OnKnobDragEnds(*ended);
  }
}

TQuorvelEditForm::~TQuorvelEditForm() = default;

std::unique_ptr<TForm> TQuorvelEditForm::Create() {
  return std::make_unique<TQuorvelEditForm>(nullptr);
}

void TQuorvelEditForm::BindControls() {
  // T is deduced from the field, so the pointer type declared in the header is also the type asked
  // of Child for that name.
  auto bind = [this]<class T>(T*& field, std::string_view name) { field = &Child<T>(name); };
  bind(IFacePlate, "IFacePlate");
  bind(BrushedMetal, "BrushedMetal");
  bind(PaintedPanel1, "PaintedPanel1");
  bind(PaintedPanel2, "PaintedPanel2");
  bind(PaintedPanel3, "PaintedPanel3");
  bind(PaintedPanel4, "PaintedPanel4");
  bind(iDownOn, "iDownOn");
  bind(iUpOff, "iUpOff");
  bind(iDownOff, "iDownOff");
  bind(iUpOn, "iUpOn");
  bind(IUpOff2, "IUpOff2");
  bind(IUpOff3, "IUpOff3");
  bind(IUpOff4, "IUpOff4");
  bind(iKnob, "iKnob");
  bind(iKnobDisabled, "iKnobDisabled");
  bind(InnerDot, "InnerDot");
  bind(IShimmer1, "IShimmer1");
  bind(IShimmer2, "IShimmer2");
  bind(IShimmer3, "IShimmer3");
  bind(IShimmer4, "IShimmer4");
  bind(rkCutoff, "rkCutoff");
  bind(rkDelay, "rkDelay");
  bind(rkDepth, "rkDepth");
  bind(rkRate, "rkRate");
  bind(rkFeedback, "rkFeedback");
  bind(rkMix, "rkMix");
  bind(iBassModeButtonHole, "iBassModeButtonHole");
  bind(iLoFiButtonHole, "iLoFiButtonHole");
  bind(i4ButtonHole, "i4ButtonHole");
  bind(rbBassMode, "rbBassMode");
  bind(rbLoFi, "rbLoFi");
  bind(rbMono, "rbMono");
  bind(rbStereo, "rbStereo");
  bind(rbDual, "rbDual");
  bind(rbHaas, "rbHaas");
  bind(LogoImage, "LogoImage");
  bind(Bevel1, "Bevel1");
  bind(Bevel2, "Bevel2");
  bind(imageScrew1, "imageScrew1");
  bind(imageScrew2, "imageScrew2");
  bind(imageScrew3, "imageScrew3");
  bind(imageScrew4, "imageScrew4");
  bind(labVersion, "labVersion");
}

void TQuorvelEditForm::FormCreate(TObject* /*sender*/) {
  // The face plate carries every legend, scale text, the logo and the screws; the stored copies
  // stay only as a record of where they are.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    if (auto* label = dynamic_cast<TLabel*>(control)) {
      // Hidden rather than freed, so labVersion still points to a live label when its caption is
      // set below.
      label->SetVisible(false);
    } else if (auto* knob = dynamic_cast<TRubberKnob*>(control)) {
      if (knob->Labels()) knob->Labels()->Clear();
    }
  }
  for (TControl* c : {static_cast<TControl*>(LogoImage), static_cast<TControl*>(Bevel1),
                      static_cast<TControl*>(Bevel2), static_cast<TControl*>(imageScrew1),
                      static_cast<TControl*>(imageScrew2), static_cast<TControl*>(imageScrew3),
                      static_cast<TControl*>(imageScrew4)})
    c->SetVisible(false);
  labVersion->SetCaption("V1.2");

  // The starting values go through the setters, not straight into the fields, so that knobs, lamps
  // and enabled states agree with them from the start.
  SetCutoff(0);
  SetDelay(0);
  SetDepth(0);
  SetRate(0);
  SetFeedback(0);
  SetBassMode(true);
  SetLoFi(false);
  // FChannelMode already starts as cmMono, so this only lights rbMono and darkens the other three;
  // the Haas restore branch is not taken.
  SetChannelMode(cmMono);
  SetMix(1.0f);

  SetTop(0);
  SetLeft(0);
}

template <class F>
void TQuorvelEditForm::CallEffect(F call) {
  // Counted before the effect is read, both sequentially consistent: ReleaseEffect clears the
  // effect and then waits for the count, so either this sees it cleared or that sees this call.
  FEffectCalls.fetch_add(1);
  // The pointer is loaded once and kept in a local, so the call uses the same effect that was
  // tested even if FEffect is cleared meanwhile. With no effect connected the call is skipped.
  if (TQuorvelEffectLink* effect = FEffect.load()) {
    try {
      call(*effect);
    } catch (...) {
      // Without this an exception would leave the count above zero and ReleaseEffect would wait
      // forever.
      FEffectCalls.fetch_sub(1);
      throw;
    }
  }
  FEffectCalls.fetch_sub(1);
}

void TQuorvelEditForm::ValuesChanged() {
  CallEffect([](TQuorvelEffectLink& effect) { effect.ReadEditorValues(); });
}

void TQuorvelEditForm::TakeHandedOverWork() {
  // The effect receives this form and can call its setters from inside. Such calls nest, the count
  // going 1, 2, 1, 0, so a release waits for the outermost one.
  CallEffect([this](TQuorvelEffectLink& effect) { effect.ApplyHostChanges(*this); });
}

void TQuorvelEditForm::ReleaseEffect(const TQuorvelEffectLink* effect) {
  TQuorvelEffectLink* expected = const_cast<TQuorvelEffectLink*>(effect);
  // Acts only if this very effect is still connected; another one stays connected and is not
  // waited for. Must not be called from inside a call made by CallEffect, whose own count would
  // keep the loop below from ending.
  if (!FEffect.compare_exchange_strong(expected, nullptr)) return;
  while (FEffectCalls.load() != 0) std::this_thread::yield();
}

void TQuorvelEditForm::SetCutoff(float value) {
  // Stored before ValuesChanged, here and in the other setters, so that EditorValues already
  // returns the new value when the effect is called.
  FCutoff = value;
  rkCutoff->SetValue(value);
  ValuesChanged();
}

void TQuorvelEditForm::SetDelay(float value) {
  FDelay = value;
  rkDelay->SetValue(value);
  ValuesChanged();
}

void TQuorvelEditForm::SetDepth(float value) {
  FDepth = value;
  rkDepth->SetValue(value);
  ValuesChanged();
}

void TQuorvelEditForm::SetRate(float value) {
  FRate = value;
  rkRate->SetValue(value);
  ValuesChanged();
}

void TQuorvelEditForm::SetFeedback(float value) {
  FFeedback = value;
  rkFeedback->SetValue(value);
  ValuesChanged();
}

void TQuorvelEditForm::SetMix(float value) {
  FMix = value;
  rkMix->SetValue(value);
  ValuesChanged();
}

void TQuorvelEditForm::SetBassMode(bool value) {
  FBassMode = value;
  // SetButtonState also sets FLEDOn and raises no event, so a change coming from the effect
  // updates the lamp without running the button's handlers.
  rbBassMode->SetButtonState(BoolToLEDState[value]);
  // The crossover knob means nothing while the whole signal goes through the effect.
  rkCutoff->SetEnabled(value);
  ValuesChanged();
}

void TQuorvelEditForm::SetLoFi(bool value) {
  FLoFi = value;
  rbLoFi->SetButtonState(BoolToLEDState[value]);
  ValuesChanged();
}

void TQuorvelEditForm::SetChannelMode(TChannelMode value) { ChangeChannelMode(value, true); }

void TQuorvelEditForm::ChangeChannelMode(TChannelMode value, bool hold) {
  const bool wasHaas = FChannelMode == cmHaas;
  FChannelMode = value;
  rbMono->SetButtonState(BoolToLEDState[value == cmMono]);
  rbStereo->SetButtonState(BoolToLEDState[value == cmStereo]);
  rbDual->SetButtonState(BoolToLEDState[value == cmDual]);
  rbHaas->SetButtonState(BoolToLEDState[value == cmHaas]);
  if (value == cmHaas) {
    // Haas takes the feedback and mix knobs over; the values from before come back on leaving.
    if (!wasHaas) {
      FSavedFeedback = FFeedback;
      FSavedMix = FMix;
    }
    if (hold) {
      SetFeedback(0);
      SetMix(1.0f);
    }
    rkFeedback->SetEnabled(false);
    rkMix->SetEnabled(false);
  } else if (wasHaas) {
    if (hold) {
      SetFeedback(FSavedFeedback);
      SetMix(FSavedMix);
    }
    rkFeedback->SetEnabled(true);
    rkMix->SetEnabled(true);
  }
  ValuesChanged();
}

float TQuorvelEditForm::Value(TParamIndex index) const {
  switch (index) {
    case piBassMode: return Row(index).FromUser(SwitchPosition(FBassMode));
    case piCutoff: return FCutoff;
    case piDelay: return FDelay;
    case piDepth: return FDepth;
    case piRate: return FRate;
    case piFeedback: return FFeedback;
    case piChannelMode: return Row(index).FromUser(static_cast<double>(FChannelMode));
    case piHiFi: return Row(index).FromUser(SwitchPosition(FLoFi));
    case piMix: return FMix;
  }
  return 0.0f;
}

void TQuorvelEditForm::SetValue(TParamIndex index, float stored) {
  switch (index) {
    case piBassMode: SetBassMode(Row(index).ToUser(stored) > 0.5); break;
    case piCutoff: SetCutoff(stored); break;
    case piDelay: SetDelay(stored); break;
    case piDepth: SetDepth(stored); break;
    case piRate: SetRate(stored); break;
    case piFeedback: SetFeedback(stored); break;
    case piChannelMode: {
      // Later a host's Haas holds the knobs as a click does, and the effect takes what the form
      // holds; the effect's mode shown on connection only greys them, for what the effect uses
      // then is what it had.
      const auto position = static_cast<std::uint8_t>(Row(index).ToUser(stored));
      ChangeChannelMode(static_cast<TChannelMode>(position), !std::exchange(FOpening, false));
      break;
    }
    case piHiFi: SetLoFi(Row(index).ToUser(stored) > 0.5); break;
    case piMix: SetMix(stored); break;
  }
}

TQuorvelEditorValues TQuorvelEditForm::EditorValues() const {
  TQuorvelEditorValues v;
  v.FCutoff = FCutoff;
  v.FDelay = FDelay;
  v.FDepth = FDepth;
  v.FRate = FRate;
  v.FFeedback = FFeedback;
  v.FBassMode = FBassMode;
  v.FLoFi = FLoFi;
  v.FChannelMode = static_cast<std::int8_t>(FChannelMode);
  v.FMix = FMix;
  return v;
}

// Each knob handler reads its own knob, whoever sent the event.
void TQuorvelEditForm::rkCutoffChange(TObject*) { SetCutoff(rkCutoff->Value()); }
void TQuorvelEditForm::rkDelayChange(TObject*) { SetDelay(rkDelay->Value()); }
void TQuorvelEditForm::rkDepthChange(TObject*) { SetDepth(rkDepth->Value()); }
void TQuorvelEditForm::rkRateChange(TObject*) { SetRate(rkRate->Value()); }
void TQuorvelEditForm::rkFeedbackChange(TObject*) { SetFeedback(rkFeedback->Value()); }
void TQuorvelEditForm::rkMixChange(TObject*) { SetMix(rkMix->Value()); }

// The lamp is the source, not FBassMode: the mouse action has already flipped FLEDOn, while the
// field still holds the old value.
void TQuorvelEditForm::rbBassModeChange(TObject*) { SetBassMode(rbBassMode->FLEDOn); }
void TQuorvelEditForm::rbLoFiChange(TObject*) { SetLoFi(rbLoFi->FLEDOn); }

// The sender alone decides, not its lamp. Clicking the lit rbMono turns it dark, and
// SetChannelMode(cmMono) lights it again, so one mode stays selected. Any other sender changes
// nothing.
void TQuorvelEditForm::rbModeChange(TObject* sender) {
  if (sender == rbMono)
    SetChannelMode(cmMono);
  else if (sender == rbStereo)
    SetChannelMode(cmStereo);
  else if (sender == rbDual)
    SetChannelMode(cmDual);
  else if (sender == rbHaas)
    SetChannelMode(cmHaas);
}

// The press lights or darkens the sender; the other three go dark until the release picks the mode.
void TQuorvelEditForm::rbMonoLEDChange(TObject* sender) {
  // Only the pictures and lamps change here; FChannelMode keeps the old mode and the effect is not
  // called.
  for (TRubberLEDButton* button : {rbMono, rbStereo, rbDual, rbHaas})
    if (button != sender) button->SetButtonState(rlbUpOff);
}

// Does nothing, but gives the handler name registered in the constructor a method to refer to.
void TQuorvelEditForm::LogoImageClick(TObject*) {}

TRubberKnob* TQuorvelEditForm::KnobOf(TParamIndex index) const {
  switch (index) {
    case piCutoff: return rkCutoff;
    case piDelay: return rkDelay;
    case piDepth: return rkDepth;
    case piRate: return rkRate;
    case piFeedback: return rkFeedback;
    case piMix: return rkMix;
    default: return nullptr;  // a switch or the mode: buttons
  }
}

std::optional<std::pair<TParamIndex, float>> TQuorvelEditForm::Dragged() const {
  const TRubberKnob* knob = FDragged ? KnobOf(*FDragged) : nullptr;
  if (knob == nullptr) return std::nullopt;
  return std::pair(*FDragged, knob->Value());
}

std::optional<TParamIndex> TQuorvelEditForm::KnobParameter(const TControl* control) const {
  if (!control) return std::nullopt;
  for (const TParamInfo& row : QuorvelParams) {
    if (control == KnobOf(row.Index)) return row.Index;
  }
  return std::nullopt;
}

// The form takes the pointer at a left press on a control and lets it go after the release has
// been handled, or when the window system takes it away (Windows' WM_CAPTURECHANGED, a disabled
// form, a new window backend): the bounds of a knob gesture on every backend. A disabled knob
// never gets the press.
void TQuorvelEditForm::MouseCaptureChanged(bool captured) {
  TForm::MouseCaptureChanged(captured);
  if (captured) {
    const TControl* target = CaptureControl();
    FDragged = target && target->Enabled() ? KnobParameter(target) : std::nullopt;
    if (FDragged && OnKnobDragBegins) OnKnobDragBegins(*FDragged);
  } else if (const std::optional<TParamIndex> ended = std::exchange(FDragged, std::nullopt)) {
    if (OnKnobDragEnds) OnKnobDragEnds(*ended);
  }
}
