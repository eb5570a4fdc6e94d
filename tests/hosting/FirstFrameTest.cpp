// The editor's first frame after creation, pixel for pixel, as a checksum. Every random draw of
// the textures comes from the library's fixed generator, which starts afresh at each load, so the
// frame is the same on every run; this suite therefore runs alone in its own process, with the
// library loaded for the first time.
//
// After an intended change of the editor's look: run hosting_first_frame_tests, look at the
// first-frame.ppm it writes into its working folder, and if it is right copy the checksum from
// the failure message into FirstFrameChecksum.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "hostlib/HostExports.h"
#include "tests/hosting/EditorHostWindow.h"

namespace {

constexpr std::uint64_t FirstFrameChecksum = 0x993ef7cc10af5d93ull;
constexpr int EditorWidth = 560;
constexpr int EditorHeight = 285;

// FNV-1a over the pixels as 0x00BBGGRR, four bytes each, low byte first, row by row.
std::uint64_t Checksum(const std::vector<std::uint32_t>& pixels, int stride) {
  std::uint64_t h = 14695981039346656037ull;
  for (int y = 0; y < EditorHeight; ++y) {
    for (int x = 0; x < EditorWidth; ++x) {
      const std::uint32_t c = pixels[static_cast<std::size_t>(y) * stride + x];
      for (int b = 0; b < 4; ++b) {
        h ^= (c >> (8 * b)) & 0xFFu;
        h *= 1099511628211ull;
      }
    }
  }
  return h;
}

void WritePpm(const char* path, const std::vector<std::uint32_t>& pixels, int stride) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  std::fprintf(f, "P6 %d %d 255\n", EditorWidth, EditorHeight);
  for (int y = 0; y < EditorHeight; ++y) {
    for (int x = 0; x < EditorWidth; ++x) {
      const std::uint32_t c = pixels[static_cast<std::size_t>(y) * stride + x];
      const unsigned char rgb[3] = {static_cast<unsigned char>(c),
                                    static_cast<unsigned char>(c >> 8),
                                    static_cast<unsigned char>(c >> 16)};
      std::fwrite(rgb, 1, 3, f);
    }
  }
  std::fclose(f);
}

TEST(FirstFrame, TheNewEditorLooksTheSameOnEveryRun) {
  hosting_test::TEditorHostWindow host;
  if (!host.Usable()) GTEST_SKIP() << "no display for real windows";
  TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
  THostExports X(library);
  std::int32_t width = 0, height = 0;
  X.GetEditorSize(&width, &height);
  ASSERT_EQ(width, EditorWidth);
  ASSERT_EQ(height, EditorHeight);
  std::intptr_t window = 0;
  void* editor = nullptr;
  ASSERT_EQ(X.CreateEditor(0, host.Parent(), &window, &editor), 0);
  ASSERT_NE(editor, nullptr);
  host.Refresh();

  const std::uint64_t sum = Checksum(host.Pixels(), hosting_test::TEditorHostWindow::Width);
  if (sum != FirstFrameChecksum)
    WritePpm("first-frame.ppm", host.Pixels(), hosting_test::TEditorHostWindow::Width);
  EXPECT_EQ(sum, FirstFrameChecksum)
      << std::hex << "first frame checksum 0x" << sum << "ull; the frame is in first-frame.ppm";

  // The host frees the editor it was given through an effect it connects it to.
  void* effect = X.CreateEffect();
  X.ConnectEditor(effect, editor);
  X.DestroyEditor(effect);
  X.FreeEffect(effect);
}

}  // namespace
