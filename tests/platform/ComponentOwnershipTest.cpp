#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/Image.h"

namespace {

std::vector<std::string> gFreed;

class TTracked : public TGraphicControl {
 public:
  TTracked(TComponent* owner, std::string name) : TGraphicControl(owner) {
    SetName(std::move(name));
  }
  ~TTracked() override { gFreed.push_back(Name()); }
};

TEST(ComponentOwnership, OwnerFreesWhatItOwnsLastCreatedFirst) {
  gFreed.clear();
  {
    TComponent owner(nullptr);
    new TTracked(&owner, "a");
    auto* b = new TTracked(&owner, "b");
    new TTracked(b, "b1");  // owned one level down
    new TTracked(&owner, "c");
    EXPECT_EQ(owner.ComponentCount(), 3);
  }
  EXPECT_EQ(gFreed, (std::vector<std::string>{"c", "b", "b1", "a"}));
}

TEST(ComponentOwnership, FreeingAComponentEarlyTakesItOutOfItsOwner) {
  gFreed.clear();
  TComponent owner(nullptr);
  auto* a = new TTracked(&owner, "a");
  new TTracked(&owner, "b");
  delete a;
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0)->Name(), "b");
  EXPECT_EQ(owner.FindComponent("a"), nullptr);
  EXPECT_NE(owner.FindComponent("B"), nullptr);  // names match without regard to case
}

TEST(ComponentOwnership, FreedControlLeavesItsParent) {
  TForm form(nullptr);
  auto* a = new TTracked(&form, "a");
  auto* b = new TTracked(&form, "b");
  a->SetParent(&form);
  b->SetParent(&form);
  delete a;
  ASSERT_EQ(form.ControlCount(), 1);
  EXPECT_EQ(form.Controls(0), b);
}

// A control owned by another control but parented to the form, as a knob's dot is, and a control
// that is only parented: freeing the form must not reach freed memory (the sanitizer build checks).
TEST(ComponentOwnership, FormWithControlsOwnedByOtherControls) {
  gFreed.clear();
  auto* unowned = new TTracked(nullptr, "unowned");
  {
    TForm form(nullptr);
    auto* knob = new TTracked(&form, "knob");
    knob->SetParent(&form);
    auto* dot = new TTracked(knob, "dot");
    dot->SetParent(&form);
    unowned->SetParent(&form);
    EXPECT_EQ(form.ControlCount(), 3);
    form.SetBounds(0, 0, 20, 20);
    form.Update();
  }
  EXPECT_EQ(unowned->Parent(), nullptr);
  delete unowned;
  EXPECT_EQ(gFreed, (std::vector<std::string>{"knob", "dot", "unowned"}));
}

}  // namespace
