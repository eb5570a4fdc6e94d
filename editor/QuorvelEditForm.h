#pragma once
// TQuorvelEditForm: the chorus effect's editor window, built from its stored description
// (TQUORVELEDITFORM). It keeps the nine values it shows for the effect; every change, from the
// effect or from the form's own controls, goes through one of the nine setters, which updates the
// control and then hands all values to the connected effect. An effect reads and writes it by
// parameter (Value, SetValue), in the table's stored values; the form alone knows which control
// shows which parameter and how.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "controls/BrushedMetal.h"
#include "controls/PaintedPanel.h"
#include "controls/RubberKnob.h"
#include "controls/RubberLEDButton.h"
#include "controls/ValuePlate.h"
#include "editor/QuorvelEditorLink.h"
#include "platform/Bevel.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"

// False shows the released dark picture, True the released lit one.
inline constexpr std::array<TRubberLEDButtonState, 2> BoolToLEDState{rlbUpOff, rlbUpOn};

// The form's cached values, in the form's own terms (switches in derived form).
struct TQuorvelEditorValues {
  float FCutoff = 0, FDelay = 0, FDepth = 0, FRate = 0, FFeedback = 0;
  bool FBassMode = true;
  bool FLoFi = false;
  std::int8_t FChannelMode = cmMono;
  float FMix = 1.0f;
};

class TQuorvelEditForm : public TForm, public TQuorvelEditorLink {
 public:
  // Loads the stored description and runs FormCreate; throws ELoadError when the description
  // cannot be loaded.
  explicit TQuorvelEditForm(TComponent* owner);
  ~TQuorvelEditForm() override;

  // The registered editor class: a new form with no owner.
  static std::unique_ptr<TForm> Create();
  // Makes this class and the classes of its controls known to the description loader; the
  // constructor does it too. Safe to call more than once.
  static void RegisterClasses();

  // The parameter's value by its control, and a stored value shown on it through its setter.
  float Value(TParamIndex index) const override;
  void SetValue(TParamIndex index, float stored) override;

  // The setters, for SetValue and for the form's own handlers.
  void SetCutoff(float value);
  void SetDelay(float value);
  void SetDepth(float value);
  void SetRate(float value);
  void SetFeedback(float value);
  void SetMix(float value);
  void SetBassMode(bool value);
  void SetLoFi(bool value);
  // The form's own change of mode, as a click on its button makes it: entering Haas holds the
  // feedback and mix knobs at 0 and 100 % (the effect takes those), leaving it brings back the
  // values from before. A host's change (SetValue) does the same, but for the mode an effect
  // shows on connecting: that only greys the knobs, which keep showing the values the effect
  // uses.
  void SetChannelMode(TChannelMode value);

  // All nine cached values at once, in the form's own terms.
  TQuorvelEditorValues EditorValues() const;
  // The connected effect; set on connection, cleared only when that effect is freed.
  void SetEffect(TQuorvelEffectLink* effect) override {
    FEffect.store(effect);
    FOpening = effect != nullptr;
  }
  TQuorvelEffectLink* Effect() const { return FEffect.load(); }
  void ReleaseEffect(const TQuorvelEffectLink* effect) override;
  // Shows the host changes the connected effect holds for this form.
  void TakeHandedOverWork() override;

  float SavedFeedback() const { return FSavedFeedback; }
  float SavedMix() const { return FSavedMix; }

  // The parameter a knob shows, or none for other controls.
  std::optional<TParamIndex> KnobParameter(const TControl* control) const;

  // A left-button drag on an enabled knob begins (before the knob takes the press) and ends
  // (after the release has reached the knob's setter, or when the form loses the pointer), so
  // that a host can hear of the gesture and leave the knob under the pointer alone meanwhile. A
  // double click is two such gestures, the second setting the default; a notch of the wheel is
  // one, its step reaching the setter in between.
  std::function<void(TParamIndex)> OnKnobDragBegins;
  std::function<void(TParamIndex)> OnKnobDragEnds;
  // The knob being dragged and the stored value under the pointer now; none while no knob is
  // dragged. The form's own value follows only at the release, so a host that hears of the drag
  // as it goes reads it here.
  std::optional<std::pair<TParamIndex, float>> Dragged() const override;

  // Handlers bound by the stored description.
  void FormCreate(TObject* sender);
  void rkCutoffChange(TObject* sender);
  void rkDelayChange(TObject* sender);
  void rkDepthChange(TObject* sender);
  void rkRateChange(TObject* sender);
  void rkFeedbackChange(TObject* sender);
  void rkMixChange(TObject* sender);
  void rbBassModeChange(TObject* sender);
  void rbLoFiChange(TObject* sender);
  void rbModeChange(TObject* sender);
  void rbMonoLEDChange(TObject* sender);
  void LogoImageClick(TObject* sender);

  // The form's controls under their stored names (owned by the form). The labels are reached by
  // name through Child<TLabel>, apart from the version label, which FormCreate sets.
  TImage* IFacePlate = nullptr;
  TBrushedMetal* BrushedMetal = nullptr;
  TPaintedPanel* PaintedPanel1 = nullptr;
  TPaintedPanel* PaintedPanel2 = nullptr;
  TPaintedPanel* PaintedPanel3 = nullptr;
  TPaintedPanel* PaintedPanel4 = nullptr;
  TImage* iDownOn = nullptr;
  TImage* iUpOff = nullptr;
  TImage* iDownOff = nullptr;
  TImage* iUpOn = nullptr;
  TImage* IUpOff2 = nullptr;
  TImage* IUpOff3 = nullptr;
  TImage* IUpOff4 = nullptr;
  TImage* iKnob = nullptr;
  TImage* iKnobDisabled = nullptr;
  TImage* InnerDot = nullptr;
  TImage* IShimmer1 = nullptr;
  TImage* IShimmer2 = nullptr;
  TImage* IShimmer3 = nullptr;
  TImage* IShimmer4 = nullptr;
  TRubberKnob* rkCutoff = nullptr;
  TRubberKnob* rkDelay = nullptr;
  TRubberKnob* rkDepth = nullptr;
  TRubberKnob* rkRate = nullptr;
  TRubberKnob* rkFeedback = nullptr;
  TRubberKnob* rkMix = nullptr;
  TImage* iBassModeButtonHole = nullptr;
  TImage* iLoFiButtonHole = nullptr;
  TImage* i4ButtonHole = nullptr;
  TRubberLEDButton* rbBassMode = nullptr;
  TRubberLEDButton* rbLoFi = nullptr;
  TRubberLEDButton* rbMono = nullptr;
  TRubberLEDButton* rbStereo = nullptr;
  TRubberLEDButton* rbDual = nullptr;
  TRubberLEDButton* rbHaas = nullptr;
  TImage* LogoImage = nullptr;
  TBevel* Bevel1 = nullptr;
  TBevel* Bevel2 = nullptr;
  TImage* imageScrew1 = nullptr;
  TImage* imageScrew2 = nullptr;
  TImage* imageScrew3 = nullptr;
  TImage* imageScrew4 = nullptr;
  TLabel* labVersion = nullptr;
  // Not in the stored description: the plate the knobs show their value on, above everything.
  TValuePlate* Readout = nullptr;

 protected:
  void MouseCaptureChanged(bool captured) override;

 private:
  void BindControls();
  void BindKnobs();
  void ChangeChannelMode(TChannelMode value, bool hold);
  void StepBegins(TObject* knob);
  void StepEnds(TObject* knob);
  void ValuesChanged();
  // Calls into the connected effect, counted so that the effect can wait for them to end before
  // it is freed.
  template <class F>
  void CallEffect(F call);

  float FCutoff = 0;
  float FDelay = 0;
  float FDepth = 0;
  float FRate = 0;
  float FFeedback = 0;
  bool FBassMode = false;
  bool FLoFi = false;
  TChannelMode FChannelMode = cmMono;
  float FMix = 0;
  float FSavedFeedback = 0;
  float FSavedMix = 0;
  // The knob that shows a parameter; nullptr for the switches and the mode.
  TRubberKnob* KnobOf(TParamIndex index) const;

  std::optional<TParamIndex> FDragged;  // the knob whose drag holds the pointer
  bool FOpening = false;                // connected, the effect's channel mode not shown yet
  std::atomic<TQuorvelEffectLink*> FEffect{nullptr};  // not owned
  std::atomic<int> FEffectCalls{0};
};
