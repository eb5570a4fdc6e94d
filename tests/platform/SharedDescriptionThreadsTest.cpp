// Forms of one stored description built on several threads at once: the first parse and the
// first reading of its picture happen under contention, and each form's drawing stays its own.
// Labelled "threads" so that the ThreadSanitizer stage runs it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/BmpFile.h"
#include "platform/Canvas.h"
#include "platform/ClassRegistry.h"
#include "platform/Form.h"
#include "platform/FormResource.h"
#include "platform/Image.h"
#include "tests/platform/HexDigits.h"

namespace {

constexpr TColor kDrawn = RGBColor(1, 2, 3);

TColor Coded(int x, int y) { return RGBColor(10 * x, 20 * y, 200); }

const std::string& StoredText() {
  static const std::string text = [] {
    TBitmap picture(16, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) picture.SetPixel(x, y, Coded(x, y));
    return "object SharedForm: TForm\n  ClientWidth = 20\n  ClientHeight = 10\n"
           "  object Pic: TImage\n    Width = 16\n    Height = 8\n    Picture = {" +
           Hex(WriteBmp(picture)) + "}\n  end\nend\n";
  }();
  return text;
}

TEST(SharedDescriptionThreads, FormsBuiltAtOnceShareOneReadingAndKeepTheirOwnDrawing) {
  RegisterPlatformClasses();
  RegisterFormResource("TTHREADSHAREDFORM", StoredText());
  constexpr int kThreads = 6;
  std::vector<std::unique_ptr<TForm>> forms(kThreads);
  std::vector<std::string> failures(kThreads);
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (waiting.fetch_sub(1); waiting.load() > 0;) std::this_thread::yield();
      try {
        auto form = std::make_unique<TForm>(nullptr);
        form->LoadDescription("TTHREADSHAREDFORM");
        TBitmap& picture = form->Child<TImage>("Pic").Picture();
        if (t % 2 == 0) {  // half of them draw on their picture while the others read theirs
          picture.Canvas().Brush.Color = kDrawn;
          picture.Canvas().FillRect({0, 0, 16, 8});
        }
        forms[t] = std::move(form);
      } catch (const std::exception& e) {
        failures[t] = e.what();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  const TBitmap* undrawn = nullptr;
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("thread " + std::to_string(t));
    ASSERT_EQ(failures[t], "");
    const TBitmap& picture = forms[t]->Child<TImage>("Pic").Picture();
    const bool drew = t % 2 == 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(picture.Pixel(x, y), drew ? kDrawn : Coded(x, y)) << x << "," << y;
    if (drew) continue;
    if (undrawn) {
      EXPECT_TRUE(picture.SharesPixelsWith(*undrawn)) << "the picture was read once";
    }
    undrawn = &picture;
  }
}

}  // namespace
