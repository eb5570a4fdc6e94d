/*
 * Fills a folder with listening examples: a synthesised riff is written as a dry WAV file,
 * rendered once through each listed preset, and the editor is then drawn with the first preset's
 * settings. The renders take the dry file from disk as their input, so it has to be complete
 * before the loop starts. A folder that cannot be used ends the run with an exception, whereas a
 * failed picture is reported and becomes exit status 1.
 */
#include <cstdio>
#include <string>

#include "host/AudioWriter.h"
#include "host/BassRiff.h"
#include "host/Commands.h"
#include "host/EditorSnapshot.h"
#include "host/Presets.h"
#include "host/RenderReport.h"
#include "host/Renderer.h"
#include "host/UsageError.h"

namespace quorvel {
namespace {

// Each name is both the preset looked up and the stem of its output file, as in jet-flanger.wav;
// the first also supplies the editor's settings.
constexpr const char* DemoPresets[] = {"classic-chorus", "jet-flanger", "wide-dual"};

void WriteRiff(const std::filesystem::path& path) {
  const std::vector<std::int16_t> riff = SynthesiseBassRiff();
  SF_INFO info{};
  info.samplerate = RiffSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  TAudioWriter writer(path, info);
  writer.Write(riff.data(), static_cast<std::int64_t>(riff.size()));
  // The riff only gets its final name here, and the renders open it by that name.
  writer.Commit();
}

}  // namespace

int RunDemo(const TQuorvelLibrary& library, const TDemoCommandOptions& options) {
  const auto& dir = options.OutDir;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir)) {
    throw TUsageError(dir.string() + ": cannot use as the demo folder (" +
                      (error ? error.message() : "not a folder") + ")");
  }

  const auto dry = dir / "dry.wav";
  WriteRiff(dry);
  if (!options.Quiet) {
    std::printf("wrote %s: a synthesised bass riff, mono 16-bit at %d Hz\n", dry.c_str(),
                RiffSampleRate);
  }
  for (const char* name : DemoPresets) {
    const TPreset& preset = PresetByName(name);
    TRenderOptions render;
    render.Settings = PresetSettings(preset);
    const auto out = dir / (std::string(name) + ".wav");
    const TRenderStats stats = RenderFile(library, dry, out, render);
    if (!options.Quiet) {
      std::printf("wrote %s: the riff through %s (%s)\n  %s\n", out.c_str(), name,
                  std::string(preset.Description).c_str(), DescribeRender(dry, out, stats).c_str());
    }
  }

  const auto png = dir / "editor.png";
  const TParameterSettings first = PresetSettings(PresetByName(DemoPresets[0]));
  try {
    const TPixels pixels = SnapshotEditor(library, first);
    WritePng(png, pixels);
  } catch (const std::exception& failure) {
    // Printed even when quiet; the sound files already written stay in place.
    std::fprintf(stderr, "quorvel: %s not written: %s\n", png.c_str(), failure.what());
    return 1;
  }
  if (!options.Quiet) {
    std::printf("wrote %s: the editor with the %s settings\n", png.c_str(), DemoPresets[0]);
  }
  return 0;
}

}  // namespace quorvel
