/*
 * Drives a button with an LED through presses, releases and states set from code, and checks which
 * of its four states it ends in and which events it raises on the way. The fixture's two handlers
 * write to one shared log, recording the LED flag and the state as they stand at the moment of the
 * event. The log keeps growing until a test clears it, so tests that look at a single press or
 * click empty it first.
 */
#include "controls/RubberLEDButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"

namespace {

// Deliberately has no default case, so a compiler that warns about unhandled enumerators can point
// at a newly added state; the return after the switch serves values outside the four.
const char* Name(TRubberLEDButtonState s) {
  switch (s) {
    case rlbUpOff: return "UpOff";
    case rlbDownOff: return "DownOff";
    case rlbUpOn: return "UpOn";
    case rlbDownOn: return "DownOn";
  }
  return "?";
}

// Records the events and the state each one sees, as one string per event.
class LEDTest : public ::testing::Test {
 protected:
  LEDTest() : button(new TRubberLEDButton(&form)) {
    // Flag and state are logged separately because they can disagree here: a quick press from
    // UpOff logs "led:on/UpOff", the flag already flipped while the state is still the old one.
    button->OnLEDChange = [this](TObject* sender) {
      EXPECT_EQ(sender, button);
      log.push_back(std::string("led:") + (button->FLEDOn ? "on" : "off") + "/" +
                    Name(button->ButtonState()));
    };
    button->OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, button);
      log.push_back(std::string("change:") + (button->FLEDOn ? "on" : "off") + "/" +
                    Name(button->ButtonState()));
    };
  }
  void Press(TMouseButton b = TMouseButton::mbLeft) { button->MouseDown(b, 0, 5, 5); }
  void Release(TMouseButton b = TMouseButton::mbLeft, int x = 5, int y = 5) {
    button->MouseUp(b, 0, x, y);
  }

  TComponent form{nullptr};
  TRubberLEDButton* button;
  std::vector<std::string> log;
};

TEST_F(LEDTest, Defaults) {
  EXPECT_EQ(button->Width(), 40);
  EXPECT_EQ(button->Height(), 40);
  EXPECT_TRUE(button->QuickChange());
  EXPECT_EQ(button->ButtonState(), rlbUpOff);
  EXPECT_FALSE(button->FLEDOn);
  EXPECT_EQ(button->UpOff(), nullptr);
  EXPECT_EQ(button->DownOn(), nullptr);
}

TEST_F(LEDTest, OneClickInEachMode) {
  struct Case {
    bool quick;
    TRubberLEDButtonState start;
    TRubberLEDButtonState held;
    TRubberLEDButtonState end;
    std::vector<std::string> pressLog;  // events during the press
    std::vector<std::string> releaseLog;
  };
  // Quick mode flips the LED on the press, slow mode on the release, so a slow press only changes
  // the picture and logs nothing. In both modes OnChange comes last, once the final up state is
  // set.
  const Case cases[] = {
      {true, rlbUpOff, rlbDownOn, rlbUpOn, {"led:on/UpOff"}, {"change:on/UpOn"}},
      {true, rlbUpOn, rlbDownOff, rlbUpOff, {"led:off/UpOn"}, {"change:off/UpOff"}},
      {false, rlbUpOff, rlbDownOff, rlbUpOn, {}, {"led:on/DownOff", "change:on/UpOn"}},
      {false, rlbUpOn, rlbDownOn, rlbUpOff, {}, {"led:off/DownOn", "change:off/UpOff"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quick ? "quick " : "slow ") + Name(c.start));
    button->SetQuickChange(c.quick);
    button->SetButtonState(c.start);
    // Drops the release events left by the previous case, which would otherwise show up in this
    // press.
    log.clear();
    Press();
    EXPECT_EQ(button->ButtonState(), c.held);
    EXPECT_EQ(log, c.pressLog);
    log.clear();
    Release();
    EXPECT_EQ(button->ButtonState(), c.end);
    EXPECT_EQ(log, c.releaseLog);
  }
}

TEST_F(LEDTest, DoubleClickTogglesTwice) {
  for (bool quick : {true, false}) {
    SCOPED_TRACE(quick);
    button->SetQuickChange(quick);
    button->SetButtonState(rlbUpOff);
    log.clear();
    for (int i = 0; i < 2; ++i) {
      Press();
      Release();
    }
    EXPECT_EQ(button->ButtonState(), rlbUpOff);
    // Each click logs one LED event and then one change event in either mode, so the changes sit
    // at 1 and 3. The LED entries are not compared, since the state they see differs between the
    // modes.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "change:on/UpOn");
    EXPECT_EQ(log[3], "change:off/UpOff");
  }
}

TEST_F(LEDTest, AnyButtonAndAnyReleasePlaceCountAsAClick) {
  button->SetQuickChange(false);
  // The right click lights the LED and the middle one puts it out, so ending at UpOff with four
  // events shows that both counted.
  for (TMouseButton b : {TMouseButton::mbRight, TMouseButton::mbMiddle}) {
    Press(b);
    Release(b, -300, 900);  // far outside the button
  }
  EXPECT_EQ(button->ButtonState(), rlbUpOff);
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log.back(), "change:off/UpOff");
}

TEST_F(LEDTest, StatesSetFromCodeRaiseNothing) {
  for (TRubberLEDButtonState s : {rlbDownOn, rlbUpOff, rlbUpOn, rlbDownOff}) {
    button->SetButtonState(s);
    EXPECT_EQ(button->ButtonState(), s);
    EXPECT_EQ(button->FLEDOn, s == rlbUpOn || s == rlbDownOn);
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(LEDTest, ClickStartsFromTheLitBitOfACodeSetState) {
  button->SetButtonState(rlbDownOn);
  Press();
  Release();
  EXPECT_EQ(button->ButtonState(), rlbUpOff);
}

TEST_F(LEDTest, HandlerThatSetsTheStateDecidesThePressedPicture) {
  // Group logic of the editor: a handler may switch the LED straight back off.
  button->OnLEDChange = [this](TObject*) { button->SetButtonState(rlbUpOff); };
  // In quick mode the press lights the LED and calls the handler, which sets UpOff; the pressed
  // picture is picked from the flag after that, hence DownOff. The release does not toggle again.
  Press();
  EXPECT_EQ(button->ButtonState(), rlbDownOff);
  Release();
  EXPECT_EQ(button->ButtonState(), rlbUpOff);
}

TEST_F(LEDTest, UnassignedHandlersAreSkipped) {
  button->OnLEDChange = nullptr;
  button->OnChange = nullptr;
  Press();
  Release();
  EXPECT_EQ(button->ButtonState(), rlbUpOn);
}

}  // namespace
