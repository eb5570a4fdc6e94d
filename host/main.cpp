// quorvel: renders audio files through the Quorvel effect library, snapshots its editor, and
// shows what the library says about itself, all through the library's exports.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "host/Commands.h"
#include "host/Presets.h"
#include "host/QuorvelLibrary.h"
#include "host/UsageError.h"

namespace {

std::string PresetList() {
  std::string text = "Presets:";
  for (const auto& preset : Presets()) {
    text += "\n  " + std::string(preset.Name) + ": " + std::string(preset.Description);
  }
  return text;
}

void AddSettingsOptions(CLI::App& command, quorvel::TSettingsOptions& settings) {
  // One value per --set (so that file names may follow it), several joined by commas.
  command
      .add_option("--set,-s", settings.Sets,
                  "NAME=VALUE[,NAME=VALUE...]: bass-mode, cutoff, delay, depth, rate, feedback, "
                  "channel-mode, lo-fi, mix; as 0..1 or in units (cutoff=200Hz, delay=5ms, "
                  "depth=40% or depth=3ms, rate=0.5Hz or rate=2s, feedback=30%, mix=50%, "
                  "channel-mode=haas, bass-mode=on, lo-fi=off)")
      ->type_name("NAME=VALUE")
      ->delimiter(',')
      ->allow_extra_args(false);
  command.add_option("--preset,-p", settings.Preset, "start from a named preset (any case)")
      ->type_name("NAME");
}

// The editor is written as PNG only, so a name that promises another picture format is refused.
std::string PngName(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png" ? "" : name + ": the editor is written as PNG; name it *.png";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"quorvel: the Quorvel bass chorus and flanger on the command line"};
  app.require_subcommand(1);
  app.footer(PresetList());
  app.set_version_flag("--version", std::string("quorvel ") + QUORVEL_VERSION);
  bool quiet = false;
  app.add_flag("--quiet,-q", quiet, "say nothing but errors");
  // Options of the program may also follow the command.
  app.fallthrough();

  quorvel::TRenderCommandOptions render;
  auto* renderCommand = app.add_subcommand("render", "render audio files through the effect");
  // The count of files is checked with the rest of the plan, so that the message says what to give.
  renderCommand->add_option("files", render.Files,
                            "IN OUT, or IN... with --out-dir; - for standard input or output");
  renderCommand->add_option("--out-dir,-o", render.OutDir, "write each IN here, same name");
  AddSettingsOptions(*renderCommand, render.Settings);
  renderCommand->add_option("--buffer", render.BufferFrames, "frames per effect call")
      ->check(CLI::Range(1, 1 << 20))
      ->capture_default_str();
  renderCommand->add_option("--format", render.Format,
                            "output samples: pcm16, pcm24, pcm32, float, double (default: the "
                            "input's)");
  renderCommand->add_option("--jobs,-j", render.Jobs, "files rendered at once")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  renderCommand->add_option("--type,-t", render.Type,
                            "output file type instead of OUT's extension: wav, aiff, au, caf, "
                            "flac, ogg, opus, mp3, w64, rf64, raw (default for -: wav)");
  renderCommand
      ->add_option("--input-channel", render.InputChannel,
                   "what of a stereo input the effect is fed: mix ((L+R)/2), left, right")
      ->check(CLI::IsMember({"mix", "left", "right"}))
      ->capture_default_str();
  renderCommand
      ->add_option("--tail", render.TailSeconds,
                   "seconds rendered after the input's end, 0 for none (default: until the output "
                   "stays below -90 dBFS for the longest delay, at most 30 s)")
      ->check(CLI::Range(0.0, 3600.0))
      ->type_name("SECONDS");
  renderCommand->add_option("--gain", render.GainDb, "output level in dB")
      ->check(CLI::Range(-120.0, 60.0))
      ->type_name("DB")
      ->capture_default_str();

  quorvel::TDemoCommandOptions demo;
  auto* demoCommand =
      app.add_subcommand("demo", "render a synthesised bass riff dry and through presets");
  demoCommand->add_option("--out-dir,-o", demo.OutDir, "folder for the files")
      ->capture_default_str();

  quorvel::TEditorCommandOptions editor;
  auto* editorCommand = app.add_subcommand("editor", "write a PNG picture of the editor");
  editorCommand->add_option("--png", editor.Png, "the PNG file to write")
      ->required()
      ->check(CLI::Validator(PngName, "FILE.png"));
  AddSettingsOptions(*editorCommand, editor.Settings);

  quorvel::TInfoCommandOptions info;
  auto* infoCommand = app.add_subcommand("info", "the effect's identity and parameters");
  infoCommand->add_flag("--json", info.Json,
                        "as JSON, with every parameter's unit, range and default");

  auto* presetsCommand = app.add_subcommand("presets", "the presets and their values");

  const std::string first = argc > 1 ? argv[1] : "";
  if (!first.empty() && first[0] != '-' && first != "render" && first != "demo" &&
      first != "editor" && first != "info" && first != "presets") {
    std::fprintf(stderr,
                 "quorvel: unknown command '%s' (known: render, demo, editor, info, presets)\n",
                 argv[1]);
    return 2;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "quorvel: %s (see quorvel --help)\n", e.what());
    return 2;
  }

  try {
    if (presetsCommand->parsed()) return quorvel::RunPresets();
    const quorvel::TQuorvelLibrary library(quorvel::TQuorvelLibrary::DefaultPath());
    render.Quiet = demo.Quiet = editor.Quiet = quiet;
    if (renderCommand->parsed()) return quorvel::RunRender(library, render);
    if (demoCommand->parsed()) return quorvel::RunDemo(library, demo);
    if (editorCommand->parsed()) return quorvel::RunEditor(library, editor);
    if (infoCommand->parsed()) return quorvel::RunInfo(library, info);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorvel: %s\n", error.what());
    return 1;
  }
  return 1;
}
