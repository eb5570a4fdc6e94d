// A library whose effect unit registers nothing: the guarded exports end the host process with
// the message and exit code 1; the others run as usual.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "hostlib/HostExports.h"
#include "plugin/WaveFormat.h"

namespace {

#if defined(_WIN32)

// The guard's message box is modal: once it holds its text, report the text on stderr and
// answer OK before it is shown, so that no display round trip is waited for.
HHOOK messageBoxHook = nullptr;

// Called once for each child of the dialog; children without text are passed over. Returning TRUE
// keeps the enumeration going to the next child.
BOOL CALLBACK ReportText(HWND child, LPARAM) {
  std::array<char, 256> text{};
  GetWindowTextA(child, text.data(), static_cast<int>(text.size()));
  if (text[0] != '\0') std::fprintf(stderr, "message box: %s\n", text.data());
  return TRUE;
}

// This kind of hook runs after the window procedure has handled the message, so at WM_INITDIALOG
// the title and child texts are already in place.
LRESULT CALLBACK AnswerMessageBox(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_INITDIALOG) {
    std::array<char, 256> title{};
    GetWindowTextA(call->hwnd, title.data(), static_cast<int>(title.size()));
    std::fprintf(stderr, "message box titled %s\n", title.data());
    EnumChildWindows(call->hwnd, ReportText, 0);
    std::fflush(stderr);
    // Ending the dialog during its initialization makes the message box return IDOK without
    // waiting for a user.
    EndDialog(call->hwnd, IDOK);
  }
  // Every call is passed on, handled or not, so that other hooks in the chain still see it.
  return CallNextHookEx(messageBoxHook, code, wParam, lParam);
}

// The hook covers the calling thread only, so this must run on the thread that will call the
// export. It is not removed, because the process it is set in ends with the test.
void AnswerMessageBoxes() {
  messageBoxHook =
      SetWindowsHookExA(WH_CALLWNDPROCRET, AnswerMessageBox, nullptr, GetCurrentThreadId());
}

#else

// No dialog has to be answered here, and the test body can call this on every platform.
void AnswerMessageBoxes() {}

#endif

using TCall = std::function<void(const THostExports&)>;

// Export doubles as the name of the test instance.
struct TGuardCase {
  const char* Export;
  TCall Call;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const TGuardCase& c, std::ostream* os) { *os << c.Export; }

// At namespace scope, so the lambdas in the table can write to these buffers without capturing
// anything.
std::array<char, 64> text;
std::array<unsigned char, 16> guid;

class GuardedExportTest : public ::testing::TestWithParam<TGuardCase> {};

TEST_P(GuardedExportTest, ShowsTheMessageAndEndsTheProcessWithCodeOne) {
  // The statement runs in a child process, so the library is loaded and the process ended there
  // while the test program goes on. Both the exit code and the text on stderr must match, the
  // latter with its exact spelling. An export that returns reaches exit(0), which fails the check
  // on the code, and its line on stderr shows why.
  EXPECT_EXIT(
      {
        AnswerMessageBoxes();
        const TLoadedLibrary library(QUORVEL_UNREGISTERED_LIBRARY_PATH);
        GetParam().Call(THostExports(library));
        std::fprintf(stderr, "returned normally\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "YOu have not called RegisterEffect");
}

// The last argument names each instance after its export. GoogleTest needs these names to be
// unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Unregistered, GuardedExportTest,
    ::testing::Values(
        TGuardCase{"DelphiEffectName", [](const THostExports& x) { x.EffectName(text.data(), 8); }},
        TGuardCase{"DelphiEffectDesc", [](const THostExports& x) { x.EffectDesc(text.data(), 8); }},
        TGuardCase{"DelphiEffectHelpFile",
                   [](const THostExports& x) { x.EffectHelpFile(text.data(), 8); }},
        TGuardCase{"DelphiPropertiesName",
                   [](const THostExports& x) { x.PropertiesName(text.data(), 8); }},
        TGuardCase{"DelphiEffectCLSID", [](const THostExports& x) { x.EffectCLSID(guid.data()); }},
        TGuardCase{"DelphiPropertiesCLSID",
                   [](const THostExports& x) { x.PropertiesCLSID(guid.data()); }},
        TGuardCase{"DelphiCreateEffect", [](const THostExports& x) { x.CreateEffect(); }},
        TGuardCase{"DelphiCreateEditor",
                   [](const THostExports& x) {
                     // Local targets give the export valid places to write to, should it get past
                     // the guard.
                     std::intptr_t window = 0;
                     void* editor = nullptr;
                     x.CreateEditor(0, 0, &window, &editor);
                   }}),
    [](const auto& info) { return std::string(info.param.Export); });

// The exports are given null objects, and each must return 0 rather than end the process. For the
// format checks 0 also means refused, even for a well-formed float format. Width and height start
// at 0, so the -1 in both shows that GetEditorSize wrote them.
TEST(UnguardedExportTest, RunWithoutARegistration) {
  const TLoadedLibrary library(QUORVEL_UNREGISTERED_LIBRARY_PATH);
  const THostExports x(library);
  const auto format = Float32(2);
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t result = 0;
  EXPECT_EQ(x.DDXSDKVersion(), 4);
  EXPECT_EQ(x.GetEditorSize(&width, &height), 0);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
  EXPECT_EQ(x.FreeEffect(nullptr), 0);
  EXPECT_EQ(x.CheckInputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(x.CheckOutputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(x.CheckTransform(nullptr, format.data(), format.data()), 0);
  EXPECT_EQ(x.SetInputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(x.SetOutputFormat(nullptr, format.data()), 0);
  EXPECT_EQ(x.GetMaxBufferSize(nullptr, 16, &result), 0);
  EXPECT_EQ(x.SetParameter(nullptr, 0, 1.0f), 0);
  EXPECT_EQ(x.GetParameter(nullptr, 0), 0.0f);
  EXPECT_EQ(x.Transform(nullptr, nullptr, 0, nullptr, 0, &result), 0);
  EXPECT_EQ(x.ConnectEditor(nullptr, nullptr), 0);
  EXPECT_EQ(x.FocusEditor(nullptr), 0);
  EXPECT_EQ(x.DestroyEditor(nullptr), 0);
}

}  // namespace
