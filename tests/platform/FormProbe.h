#pragma once
// A windowless control that fills its rectangle and records what the platform does to it, and a
// form to put it on, for the form, routing and loader tests.
#include <string>
#include <vector>

#include "platform/ClassRegistry.h"
#include "platform/Form.h"
#include "platform/Image.h"

namespace probe {

struct TEvent {
  std::string Who;
  std::string What;  // down, move, up, click, paint, enabled
  int X = 0, Y = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  bool Double = false;  // a press that came with ssDouble
};

class TProbe : public TGraphicControl {
 public:
  explicit TProbe(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 10, 10); }

  TColor Fill = clRed;
  TImage* Picture = nullptr;
  bool LoadingWhenFilled = false;
  bool PictureSetAtLoaded = false;
  int LoadedCalls = 0;
  int EnabledNotices = 0;
  std::vector<TEvent>* Log = nullptr;
  std::vector<TEvent>* HoverLog = nullptr;  // enter, leave and wheel (notches as X), when set

  void SetFill(TColor c) {
    Fill = c;
    LoadingWhenFilled = Loading();
    Invalidate();
  }
  void Paint() override {
    Record("paint", 0, 0);
    Canvas().Brush.Color = Fill;
    Canvas().FillRect(ClientRect());
  }
  void MouseDown(TMouseButton b, TShiftState shift, int x, int y) override {
    Record("down", x, y, b);
    if (Log) Log->back().Double = (shift & ssDouble) != 0;
  }
  void MouseEnter() override {
    if (HoverLog) HoverLog->push_back({Name(), "enter"});
  }
  void MouseLeave() override {
    if (HoverLog) HoverLog->push_back({Name(), "leave"});
  }
  void MouseWheel(TShiftState, int notches, int, int) override {
    if (HoverLog) HoverLog->push_back({Name(), "wheel", notches});
  }
  void MouseMove(TShiftState, int x, int y) override { Record("move", x, y); }
  void MouseUp(TMouseButton b, TShiftState, int x, int y) override { Record("up", x, y, b); }
  void Click() override {
    Record("click", 0, 0);
    TGraphicControl::Click();
  }
  void Loaded() override {
    ++LoadedCalls;
    PictureSetAtLoaded = Picture != nullptr;
  }

 protected:
  void EnabledChanged() override {
    ++EnabledNotices;
    TGraphicControl::EnabledChanged();
  }

 private:
  void Record(const char* what, int x, int y, TMouseButton b = TMouseButton::mbLeft) {
    if (Log) Log->push_back({Name(), what, x, y, b});
  }
};

// A probe named name at the given place on form, logging into log.
inline TProbe* Add(TForm& form, std::vector<TEvent>& log, std::string name, TRect r,
                   TColor fill = clRed) {
  auto* p = new TProbe(&form);  // owned by the form
  p->SetName(std::move(name));
  p->Log = &log;
  p->Fill = fill;
  p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  p->SetParent(&form);
  return p;
}

inline TForm& Sized(TForm& form, int w, int h, TColor color = clBlack) {
  form.SetClientWidth(w);
  form.SetClientHeight(h);
  form.SetColor(color);
  form.ComposePending();
  return form;
}

inline void RegisterProbe() {
  RegisterComponentClass<TProbe>("TProbe", "TGraphicControl")
      .Color("Fill", &TProbe::SetFill)
      .Reference<TImage>("Picture", [](TProbe& p, TImage* i) { p.Picture = i; });
}

}  // namespace probe
