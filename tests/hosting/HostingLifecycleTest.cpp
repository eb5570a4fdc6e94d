// The editor exports' bookkeeping with a probe effect and a probe editor class registered in
// place of the chorus: how many forms are built, which one is handed out, what destroying and
// unloading free, and which controls a repaint request reaches.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Form.h"
#include "plugin/EditorHosting.h"
#include "plugin/EffectRegistration.h"
#include "plugin/PluginBase.h"
#include "tests/hosting/EditorHostWindow.h"

namespace {

// Filled in while the form is being destroyed. Form is kept only as an address to compare with,
// since the object behind it is gone once the entry is read.
struct TFreedForm {
  const TForm* Form;
  bool Enabled;
  bool Visible;
};

// Global because the editor factories take no argument through which a test could pass a log. Live
// is Built minus the forms destroyed since the last reset, so building two and freeing one gives
// Built 2 and Live 1.
struct TFormLog {
  int Built = 0;
  int Live = 0;
  std::vector<TFreedForm> Freed;
} formLog;

class TProbeControl : public TGraphicControl {
 public:
  // The rectangle holds edges while SetBounds wants a size, so {20, 2, 30, 12} becomes a control
  // 10 by 10 at 20, 2.
  TProbeControl(TWinControl& parent, TRect r) : TGraphicControl(&parent) {
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    SetParent(&parent);
  }
};

// A form with three controls of its own and a nested container holding one more.
class TProbeEditor : public TForm {
 public:
  TProbeEditor() : TForm(nullptr) {
    SetClientWidth(120);
    SetClientHeight(70);
    ++formLog.Built;
    ++formLog.Live;
    new TProbeControl(*this, {1, 2, 11, 12});
    new TProbeControl(*this, {20, 2, 30, 12});
    // The box counts as a direct child and its inner control does not, so the form has four direct
    // children. The focus test relies on that number.
    auto* box = new TWinControl(this);
    box->SetBounds(40, 30, 50, 30);
    box->SetParent(this);
    new TProbeControl(*box, {5, 5, 15, 15});
    new TProbeControl(*this, {100, 50, 110, 60});
  }
  // Runs before the TForm part is torn down, so Enabled and Visible still tell the state the form
  // was in when it was deleted.
  ~TProbeEditor() override {
    formLog.Freed.push_back({this, Enabled(), Visible()});
    --formLog.Live;
  }
  // Notes the request and then passes it on, so the form under test still repaints as usual.
  void InvalidateRect(const TRect& rect) override {
    Invalidated.push_back(rect);
    TForm::InvalidateRect(rect);
  }
  std::vector<TRect> Invalidated;
};

// Its values before the base, which keeps a reference to them.
struct TProbeEffectValues {
  TParameterValues FValues;
};

// Bases are constructed in the order listed, so FValues exists before the plug-in base is given a
// reference to it, and outlives that base on destruction. Swapping the two would break both.
class TProbeEffect : private TProbeEffectValues, public TDelphiDirectXPluginBase {
 public:
  TProbeEffect() : TDelphiDirectXPluginBase(FValues) {}
  void EditorConnected() override { ++ConnectedCalls; }
  std::int32_t Transform(const void*, std::int32_t, void*, std::int32_t, std::int32_t*) override {
    return 0;
  }
  int ConnectedCalls = 0;
};

std::unique_ptr<TForm> NewProbeEditor() { return std::make_unique<TProbeEditor>(); }
// Throws where a factory would return a form, to drive the create export down its failure path.
std::unique_ptr<TForm> FailingEditor() { throw std::runtime_error("form description missing"); }
std::unique_ptr<TDelphiDirectXPluginBase> NewProbeEffect() {
  return std::make_unique<TProbeEffect>();
}

// Only the editor factory varies between calls, so a test can swap in another one and TearDown can
// put the usual one back.
void RegisterProbe(TEditorClass editorClass) {
  RegisterEffect("Probe", "Probe", "probe.htm", "Probe_Settings",
                 "{00000000-0000-0000-0000-000000000001}", "{00000000-0000-0000-0000-000000000002}",
                 &NewProbeEffect, editorClass);
}

class HostingLifecycle : public ::testing::Test {
 protected:
  // One host window for all cases: under wine with managed windows, taking a shown top-level
  // window down costs seconds.
  static void SetUpTestSuite() {
    RegisterProbe(&NewProbeEditor);
    hostWindow = std::make_unique<hosting_test::TEditorHostWindow>();
  }
  static void TearDownTestSuite() { hostWindow.reset(); }

  void SetUp() override {
    if (!host.Usable()) GTEST_SKIP() << "no display for real windows";
    // The state is replaced before the log is cleared: should that free a form, its destructor
    // still writes to the old log, and the new one starts with Live at 0.
    hosting::State() = hosting::THostingState{};
    formLog = TFormLog{};
  }
  void TearDown() override {
    // Forms the host still holds are the test's to free, as a host would before unloading.
    for (TForm* form : handedOut) {
      // Forms the destroy export has already freed are in the log, and deleting them here again
      // would be a double free.
      const bool freed = std::any_of(formLog.Freed.begin(), formLog.Freed.end(),
                                     [form](const TFreedForm& f) { return f.Form == form; });
      if (!freed) delete form;
    }
    hosting::State() = hosting::THostingState{};
    // The suite registers its probe just once, so a test that registered another factory must not
    // leave it to the next one.
    RegisterProbe(&NewProbeEditor);
  }

  // DelphiCreateEditor into the host window; returns the form handed out.
  TProbeEditor* Create(std::intptr_t* window = nullptr) {
    // Both outputs start with values that are neither null nor a real result, so an export that
    // left them untouched would not pass for one that cleared them.
    std::intptr_t handle = -1;
    void* editor = reinterpret_cast<void*>(1);
    EXPECT_EQ(hosting::CreateEditor(host.Parent(), &handle, &editor), 0);
    if (window) *window = handle;
    auto* form = static_cast<TForm*>(editor);
    if (form) handedOut.push_back(form);
    // Gives null both for a null form and for a form of another class, so callers check the result
    // before using it.
    return dynamic_cast<TProbeEditor*>(form);
  }
  TForm* Precreated() const { return hosting::State().PrecreatedEditor.get(); }

  static inline std::unique_ptr<hosting_test::TEditorHostWindow> hostWindow;
  // Bound when the fixture is constructed, which gtest does after SetUpTestSuite, so the window
  // already exists by then.
  hosting_test::TEditorHostWindow& host = *hostWindow;
  TProbeEffect effect;
  std::vector<TForm*> handedOut;
};

TEST_F(HostingLifecycle, SizeQuestionBuildsOneHiddenFormAndReportsItsClientSize) {
  for (int call = 0; call < 3; ++call) {
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(hosting::GetEditorSize(&width, &height), 0);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 70);
  }
  EXPECT_EQ(formLog.Built, 1);
  ASSERT_NE(Precreated(), nullptr);
  EXPECT_FALSE(Precreated()->Visible());
}

TEST_F(HostingLifecycle, FirstCreateHandsOutTheMeasuredFormAndLaterOnesBuildNewForms) {
  std::int32_t width = 0, height = 0;
  hosting::GetEditorSize(&width, &height);
  // Remembered before the create call, which hands this form out, so that the two addresses can be
  // compared.
  TForm* measured = Precreated();

  std::intptr_t window = 0;
  TProbeEditor* first = Create(&window);
  EXPECT_EQ(first, measured);
  EXPECT_EQ(formLog.Built, 1) << "the measured form is handed out, not a second one";
  EXPECT_TRUE(hosting::State().PrecreatedEditorUsed);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Left(), 0);
  EXPECT_EQ(first->Top(), 0);
  EXPECT_EQ(first->ParentWindow(), host.Parent());
  EXPECT_EQ(window, first->Handle());
  EXPECT_EQ(host.EmbeddedWindow(), window) << "the reported window is the one inside the host's";

  TProbeEditor* second = Create();
  EXPECT_EQ(formLog.Built, 2);
  EXPECT_NE(second, first);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->Visible());

  // Asked again after the measured form has gone to the host: the answer must come from the stored
  // size, not from building a third form.
  hosting::GetEditorSize(&width, &height);
  EXPECT_EQ(formLog.Built, 2) << "the size stays measured";
  EXPECT_EQ(width, 120);
}

TEST_F(HostingLifecycle, WithoutTheSizeQuestionEveryCreateBuildsAFormAndTheSizeStaysUnmeasured) {
  TProbeEditor* first = Create();
  TProbeEditor* second = Create();
  EXPECT_EQ(formLog.Built, 2);
  EXPECT_NE(first, second);
  // -1 marks a size not yet measured; creating forms does not fill it in.
  EXPECT_EQ(hosting::State().EditorWidth, -1);
  EXPECT_EQ(hosting::State().EditorHeight, -1);
  EXPECT_EQ(Precreated(), nullptr);
}

TEST_F(HostingLifecycle, ConnectingStoresTheFormAndConnectingNilOnlyClearsTheLink) {
  TProbeEditor* form = Create();
  EXPECT_EQ(effect.ConnectEditor(form), 0);
  EXPECT_EQ(effect.Editor(), form);
  EXPECT_EQ(effect.ConnectedCalls, 1);

  EXPECT_EQ(effect.ConnectEditor(nullptr), 0);
  EXPECT_EQ(effect.Editor(), nullptr);
  EXPECT_EQ(effect.ConnectedCalls, 1) << "no connection notice for nil";
  EXPECT_EQ(hosting::DestroyEditor(&effect), 0);
  EXPECT_EQ(formLog.Live, 1) << "an unconnected form is out of the destroy export's reach";
}

TEST_F(HostingLifecycle, FocusRequestsARepaintOfEachDirectChildOnceInIndexOrder) {
  EXPECT_EQ(effect.FocusEditor(), 0) << "no editor: nothing to do";
  TProbeEditor* form = Create();
  effect.ConnectEditor(form);
  // Pending work is composed first and the list cleared after it, so that only requests made by
  // FocusEditor are compared below.
  form->ComposePending();
  form->Invalidated.clear();

  EXPECT_EQ(effect.FocusEditor(), 0);
  std::vector<TRect> expected;
  // Comparing whole vectors checks the order and the number of requests as well as the rectangles;
  // the box contributes its own 40, 30, 90, 60.
  for (int i = 0; i < form->ControlCount(); ++i)
    expected.push_back(form->Controls(i)->BoundsRect());
  ASSERT_EQ(expected.size(), 4u);
  EXPECT_EQ(form->Invalidated, expected) << "the nested control is not visited on its own";
}

TEST_F(HostingLifecycle, DestroyDisablesHidesAndFreesTheConnectedFormAndClearsTheLink) {
  EXPECT_EQ(hosting::DestroyEditor(&effect), 0) << "no editor: nothing to do";
  EXPECT_TRUE(formLog.Freed.empty());

  TProbeEditor* form = Create();
  effect.ConnectEditor(form);
  EXPECT_EQ(hosting::DestroyEditor(&effect), 0);
  ASSERT_EQ(formLog.Freed.size(), 1u);
  EXPECT_EQ(formLog.Freed[0].Form, form);
  // These flags come from the destructor's snapshot, so they show that disabling and hiding
  // happened before the delete.
  EXPECT_FALSE(formLog.Freed[0].Enabled);
  EXPECT_FALSE(formLog.Freed[0].Visible);
  EXPECT_EQ(effect.Editor(), nullptr);
  EXPECT_EQ(host.EmbeddedWindow(), 0);

  EXPECT_EQ(hosting::DestroyEditor(&effect), 0) << "a second destroy finds nothing";
  EXPECT_EQ(formLog.Freed.size(), 1u);
}

TEST_F(HostingLifecycle, ConnectingASecondFormReplacesTheFirstInTheEffect) {
  TProbeEditor* first = Create();
  TProbeEditor* second = Create();
  effect.ConnectEditor(first);
  effect.ConnectEditor(second);
  EXPECT_EQ(effect.ConnectedCalls, 2);
  hosting::DestroyEditor(&effect);
  // Replacing the link freed nothing: the first form is still alive here and is left for TearDown
  // to delete.
  ASSERT_EQ(formLog.Freed.size(), 1u);
  EXPECT_EQ(formLog.Freed[0].Form, second);
}

TEST_F(HostingLifecycle, UnloadFreesTheMeasuredFormOnlyWhileTheHostNeverGotIt) {
  std::int32_t width = 0, height = 0;
  hosting::GetEditorSize(&width, &height);
  hosting::ReleasePrecreatedEditor();
  EXPECT_EQ(formLog.Live, 0);
  EXPECT_EQ(formLog.Freed.size(), 1u);

  // A fresh state makes the next size question build a new form. The log is not reset, so Live
  // goes from 0 to 1 and the earlier entry stays in Freed.
  hosting::State() = hosting::THostingState{};
  hosting::GetEditorSize(&width, &height);
  TProbeEditor* handed = Create();
  hosting::ReleasePrecreatedEditor();
  EXPECT_EQ(formLog.Live, 1) << "the host's form is left alone";
  EXPECT_TRUE(handed->Visible());
}

TEST_F(HostingLifecycle, UnloadAtProcessEndLeavesTheMeasuredFormToTheSystem) {
  std::int32_t width = 0, height = 0;
  hosting::GetEditorSize(&width, &height);
  // Taken before the release, after which the state no longer leads to the form. For a moment two
  // owners hold it, so this works only because a release with true lets go without deleting.
  std::unique_ptr<TForm> measured(Precreated());
  hosting::ReleasePrecreatedEditor(true);
  EXPECT_EQ(formLog.Live, 1);
  EXPECT_EQ(Precreated(), nullptr) << "let go without being freed";
  measured.reset();  // what the system would reclaim
  EXPECT_EQ(formLog.Live, 0);
}

TEST_F(HostingLifecycle, AFormThatCannotBeBuiltHandsOutNothing) {
  RegisterProbe(&FailingEditor);
  std::intptr_t window = -1;
  void* editor = reinterpret_cast<void*>(1);
  // The call still returns 0 when the factory throws, so a caller learns of the failure from the
  // null editor and the zero window.
  EXPECT_EQ(hosting::CreateEditor(host.Parent(), &window, &editor), 0);
  EXPECT_EQ(window, 0);
  EXPECT_EQ(editor, nullptr);
}

}  // namespace
