// quorvel editor and quorvel demo, end to end.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <fstream>

#include "host/Presets.h"
#include "tests/host/HostTestSupport.h"

namespace quorvel::test {
namespace {

// Rows from the top, three bytes a pixel, without padding. A picture that could not be read has
// size 0 by 0 and no bytes, so a size check in the caller also catches a failed read.
struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<png_byte> Rgb;
};

TImage ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  TImage result;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  // Set between the two libpng calls, this has the pixels converted to 8-bit RGB whatever the file
  // stores. PNG_IMAGE_SIZE depends on it and must come after: 560 by 285 pixels give 478800 bytes.
  image.format = PNG_FORMAT_RGB;
  result.Rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.Rgb.data(), 0, nullptr)) return {};
  result.Width = static_cast<int>(image.width);
  result.Height = static_cast<int>(image.height);
  return result;
}

// Reads the file unconverted. A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(EditorCommand, PictureShowsTheSettings) {
  TTempDir dir;
  // Runs the editor once with a --set for each entry and returns the decoded picture. The exit
  // code is checked with EXPECT because ASSERT returns without a value, which a lambda returning
  // an image cannot do.
  const auto run = [&](const std::string& png, std::vector<std::string> sets) {
    std::vector<std::string> args{"editor", "--png", png};
    for (auto& s : sets) args.insert(args.end(), {"--set", s});
    const TRunResult result = RunQuorvel(args, dir.Path());
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    return ReadPng(dir / png);
  };
  const TImage first = run("a.png", {"channel-mode=mono", "cutoff=50Hz", "lo-fi=off"});
  ASSERT_EQ(first.Width, 560);
  ASSERT_EQ(first.Height, 285);
  // Asks for more than 159600 of the 478800 colour bytes to be non-zero, an average of over one a
  // pixel.
  EXPECT_GT(std::count_if(first.Rgb.begin(), first.Rgb.end(), [](png_byte b) { return b != 0; }),
            560 * 285)
      << "a painted editor, not a blank picture";

  const TImage again = run("b.png", {"channel-mode=mono", "cutoff=50Hz", "lo-fi=off"});
  // Compares the files and not the pixels, so the encoding must repeat exactly too.
  EXPECT_EQ(Bytes(dir / "a.png"), Bytes(dir / "b.png")) << "the same settings, the same picture";
  const TImage other = run("c.png", {"channel-mode=haas", "cutoff=800Hz", "lo-fi=on"});
  EXPECT_NE(first.Rgb, other.Rgb) << "knob and buttons follow the settings";
  (void)again;
}

TEST(EditorCommand, BadSettingsWriteNoPicture) {
  TTempDir dir;
  const TRunResult run = RunQuorvel({"editor", "--png", "e.png", "--set", "warmth=1"}, dir.Path());
  EXPECT_NE(run.ExitCode, 0);
  // The first newline must be the last character, so the error is a single line. With empty text
  // both sides would equal npos; the next check is the one that requires a message.
  EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  EXPECT_NE(run.Err.find("unknown parameter 'warmth'"), std::string::npos) << run.Err;
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(DemoCommand, WritesTheRiffItsPresetRendersAndTheEditor) {
  TTempDir dir;
  const TRunResult run = RunQuorvel({"demo", "--out-dir", "show"}, dir.Path());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const auto show = dir / "show";
  // Kept in alphabetical order, because the names found are sorted before the comparison; a
  // directory is listed in no fixed order. Equality also rules out extra files.
  const std::vector<std::string> expected{"classic-chorus.wav", "dry.wav", "editor.png",
                                          "jet-flanger.wav", "wide-dual.wav"};
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(show)) {
    written.push_back(entry.path().filename().string());
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, expected);
  for (const auto& name : expected) {
    EXPECT_NE(run.Out.find("show/" + name), std::string::npos) << "says it wrote " << name;
  }

  const TAudio dry = ReadAudio(show / "dry.wav");
  EXPECT_EQ(dry.Channels, 1);
  // At 44100 Hz this means more than 132300 frames.
  EXPECT_GT(dry.Frames(), 3 * dry.SampleRate) << "a riff of some seconds";
  for (const char* preset : {"classic-chorus", "jet-flanger", "wide-dual"}) {
    SCOPED_TRACE(preset);
    const TParameterSettings settings = PresetSettings(PresetByName(preset));
    const TAudio wet = ReadAudio(show / (std::string(preset) + ".wav"));
    ASSERT_GE(wet.Frames(), dry.Frames()) << "the riff and its tail";
    // The reference reads the dry.wav that the demo wrote and gets the wet file's surplus frames
    // as silence, so both sides have the same length. The samples must match exactly.
    EXPECT_EQ(wet.Samples, ReferenceRender(show / "dry.wav",
                                           {{settings.Values().begin(), settings.Values().end()},
                                            4096,
                                            wet.Frames() - dry.Frames()}));
  }
  EXPECT_EQ(ReadPng(show / "editor.png").Width, 560);
}

}  // namespace
}  // namespace quorvel::test
