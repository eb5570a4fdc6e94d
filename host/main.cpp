// quorvel: renders audio files through the Quorvel effect library, snapshots its editor, and
// shows what the library says about itself, all through the library's exports.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "host/Commands.h"
#include "host/Presets.h"
#include "host/QuorvelLibrary.h"
#include "host/UsageError.h"

namespace {

std::string PresetList() {
  std::string text = "Presets:";
  for (const auto& preset : quorvel::Presets()) {
    text += "\n  " + std::string(preset.Name) + ": " + std::string(preset.Description);
  }
  return text;
}

void AddSettingsOptions(CLI::App& command, quorvel::TSettingsOptions& settings) {
  command
      .add_option("--set,-s", settings.Sets,
                  "NAME=VALUE: bass-mode, cutoff, delay, depth, rate, feedback, "
                  "channel-mode, lo-fi, mix; as 0..1 or in units (cutoff=200Hz, delay=5ms, "
                  "rate=2s, mix=50%, channel-mode=haas, bass-mode=on)")
      ->type_name("NAME=VALUE");
  command.add_option("--preset,-p", settings.Preset, "start from a named preset")
      ->type_name("NAME");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"quorvel: the Quorvel bass chorus and flanger on the command line"};
  app.require_subcommand(1);
  app.footer(PresetList());

  quorvel::TRenderCommandOptions render;
  auto* renderCommand = app.add_subcommand("render", "render audio files through the effect");
  // The count of files is checked with the rest of the plan, so that the message says what to give.
  renderCommand->add_option("files", render.Files, "IN OUT, or IN... with --out-dir");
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

  quorvel::TDemoCommandOptions demo;
  auto* demoCommand =
      app.add_subcommand("demo", "render a synthesised bass riff dry and through presets");
  demoCommand->add_option("--out-dir,-o", demo.OutDir, "folder for the files")
      ->capture_default_str();

  quorvel::TEditorCommandOptions editor;
  auto* editorCommand = app.add_subcommand("editor", "write a PNG picture of the editor");
  editorCommand->add_option("--png", editor.Png, "the PNG file to write")->required();
  AddSettingsOptions(*editorCommand, editor.Settings);

  auto* infoCommand = app.add_subcommand("info", "the effect's identity and parameters");

  const std::string first = argc > 1 ? argv[1] : "";
  if (!first.empty() && first[0] != '-' && first != "render" && first != "demo" &&
      first != "editor" && first != "info") {
    std::fprintf(stderr, "quorvel: unknown command '%s' (known: render, demo, editor, info)\n",
                 argv[1]);
    return 2;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "quorvel: %s (see quorvel --help)\n", e.what());
    return 2;
  }

  try {
    const quorvel::TQuorvelLibrary library(quorvel::TQuorvelLibrary::DefaultPath());
    if (renderCommand->parsed()) return quorvel::RunRender(library, render);
    if (demoCommand->parsed()) return quorvel::RunDemo(library, demo);
    if (editorCommand->parsed()) return quorvel::RunEditor(library, editor);
    if (infoCommand->parsed()) return quorvel::RunInfo(library);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quorvel: %s\n", error.what());
    return 1;
  }
  return 1;
}
