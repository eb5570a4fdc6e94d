// quorvel: renders audio files through the Quorvel effect library, snapshots its editor, and
// shows what the library says about itself, all through the library's exports.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
  command.add_option("--preset,-p", settings.Presets, "start from a named preset (any case)")
      ->type_name("NAME")
      ->allow_extra_args(false);
}

// The editor is written as PNG only, so a name that promises another picture format is refused.
std::string PngName(const std::string& name) {
  // Only the last extension counts, in any case: Shot.PNG passes, while shot.png.jpg and a name
  // without an extension are refused.
  std::string extension = std::filesystem::path(name).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // A CLI11 validator reports success with an empty string; other text becomes the error message.
  return extension == ".png" ? "" : name + ": the editor is written as PNG; name it *.png";
}

void AddRenderCommand(CLI::App& command, quorvel::TRenderCommandOptions& render) {
  // The count of files is checked with the rest of the plan, so that the message says what to give.
  command.add_option("files", render.Files,
                     "IN OUT, or IN... with --out-dir; - for standard input or output");
  command.add_option("--out-dir,-o", render.OutDir, "write each IN here, same name");
  AddSettingsOptions(command, render.Settings);
  command.add_option("--buffer", render.BufferFrames, "frames per effect call")
      ->check(CLI::Range(1, 1 << 20))
      ->capture_default_str();
  command.add_option("--format", render.Format,
                     "output samples: pcm16, pcm24, pcm32, float, double (default: the input's)");
  command.add_option("--jobs,-j", render.Jobs, "files rendered at once")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  command.add_option("--type,-t", render.Type,
                     "output file type instead of OUT's extension: wav, aiff, au, caf, flac, ogg, "
                     "opus, mp3, w64, rf64, raw (default for -: wav)");
  // Their values are read by the render, so that a mistake is told in the option's own terms.
  command
      .add_option("--input-channel", render.InputChannel,
                  "what of a stereo input the effect is fed: mix ((L+R)/2), left, right")
      ->capture_default_str();
  command
      .add_option("--tail", render.Tail,
                  "time rendered after the input's end, in s or ms (bare: s), 0 for none "
                  "(default: until the output stays below -90 dBFS for the longest delay, at "
                  "most 30 s)")
      ->type_name("SECONDS");
  command.add_option("--gain", render.Gain, "output level in dB, -120 to 60 (default 0)")
      ->type_name("DB");
}

void AddDemoCommand(CLI::App& command, quorvel::TDemoCommandOptions& demo) {
  command.add_option("--out-dir,-o", demo.OutDir, "folder for the files")->capture_default_str();
}

void AddEditorCommand(CLI::App& command, quorvel::TEditorCommandOptions& editor) {
  command.add_option("--png", editor.Png, "the PNG file to write")
      ->required()
      ->check(CLI::Validator(PngName, "FILE.png"));
  AddSettingsOptions(command, editor.Settings);
}

void AddInfoCommand(CLI::App& command, quorvel::TInfoCommandOptions& info) {
  command.add_flag("--json", info.Json,
                   "as JSON, with every parameter's unit, range and default, and its knob's "
                   "default position (as --set NAME=knob:POSITION takes it)");
}

// The program's options and commands, and the options each command is given once parsed.
class TCommandLine {
 public:
  TCommandLine() {
    FApp.require_subcommand(1);
    FApp.footer(PresetList());
    FApp.set_version_flag("--version", std::string("quorvel ") + QUORVEL_VERSION);
    FApp.add_flag("--quiet,-q", FQuiet, "say nothing but errors");
    // Options of the program may also follow the command.
    FApp.fallthrough();
    // After the settings above, which each command takes over from the program when added.
    FRenderCommand = FApp.add_subcommand("render", "render audio files through the effect");
    AddRenderCommand(*FRenderCommand, FRender);
    FDemoCommand =
        FApp.add_subcommand("demo", "render a synthesised bass riff dry and through presets");
    AddDemoCommand(*FDemoCommand, FDemo);
    FEditorCommand = FApp.add_subcommand("editor", "write a PNG picture of the editor");
    AddEditorCommand(*FEditorCommand, FEditor);
    FInfoCommand = FApp.add_subcommand("info", "the effect's identity and parameters");
    AddInfoCommand(*FInfoCommand, FInfo);
    FPresetsCommand = FApp.add_subcommand("presets", "the presets and their values");
  }

  // The exit code when parsing ends the program: help, the version, or a mistake (2, told on
  // stderr); empty when a command is to run.
  std::optional<int> Parse(int argc, char** argv) {
    // A first word that names no command: CLI11 would only say that a command is required.
    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && !IsCommand(first)) {
      std::fprintf(stderr, "quorvel: unknown command '%s' (known: %s)\n", argv[1],
                   CommandNames().c_str());
      return 2;
    }
    if (const std::string mistaken = SingleDashLongOption(argc, argv); !mistaken.empty()) {
      std::fprintf(stderr, "quorvel: unknown option %s (see quorvel --help)\n", mistaken.c_str());
      return 2;
    }
    try {
      FApp.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
      return FApp.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
      return FApp.exit(e);
    } catch (const CLI::CallForVersion& e) {
      return FApp.exit(e);
    } catch (const CLI::ParseError& e) {
      std::fprintf(stderr, "quorvel: %s (see quorvel --help)\n", e.what());
      return 2;
    }
    return std::nullopt;
  }

  // Runs the parsed command; an error it throws is told on stderr, with exit code 1.
  int Run() {
    try {
      return RunCommand();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "quorvel: %s\n", error.what());
      return 1;
    }
  }

 private:
  int RunCommand() {
    if (FPresetsCommand->parsed()) return quorvel::RunPresets();
    const quorvel::TQuorvelLibrary library(quorvel::TQuorvelLibrary::DefaultPath());
    FRender.Quiet = FDemo.Quiet = FEditor.Quiet = FQuiet;
    if (FRenderCommand->parsed()) return quorvel::RunRender(library, FRender);
    if (FDemoCommand->parsed()) return quorvel::RunDemo(library, FDemo);
    if (FEditorCommand->parsed()) return quorvel::RunEditor(library, FEditor);
    if (FInfoCommand->parsed()) return quorvel::RunInfo(library, FInfo);
    return 1;
  }

  // A long option's name after one dash ("-set"), which CLI11 would read as short options and
  // their value ("-s et"): the text of the mistake, empty when there is none.
  std::string SingleDashLongOption(int argc, char** argv) const {
    std::vector<std::string> names;
    std::vector<const CLI::App*> apps = Commands();
    apps.push_back(&FApp);
    for (const CLI::App* app : apps) {
      for (const CLI::Option* option : app->get_options()) {
        for (const std::string& name : option->get_lnames()) names.push_back(name);
      }
    }
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--") break;
      if (arg.size() < 3 || arg[0] != '-' || arg[1] == '-') continue;
      const std::string word = arg.substr(1, arg.find('=') - 1);
      if (std::find(names.begin(), names.end(), word) != names.end()) {
        return arg + ": did you mean --" + word + "?";
      }
    }
    return "";
  }

  std::vector<const CLI::App*> Commands() const {
    return FApp.get_subcommands([](const CLI::App*) { return true; });
  }
  bool IsCommand(const std::string& name) const {
    const auto commands = Commands();
    return std::any_of(commands.begin(), commands.end(),
                       [&](const CLI::App* command) { return command->get_name() == name; });
  }
  std::string CommandNames() const {
    std::string names;
    for (const CLI::App* command : Commands()) {
      names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return names;
  }

  CLI::App FApp{"quorvel: the Quorvel bass chorus and flanger on the command line"};
  bool FQuiet = false;
  quorvel::TRenderCommandOptions FRender;
  quorvel::TDemoCommandOptions FDemo;
  quorvel::TEditorCommandOptions FEditor;
  quorvel::TInfoCommandOptions FInfo;
  CLI::App* FRenderCommand = nullptr;
  CLI::App* FDemoCommand = nullptr;
  CLI::App* FEditorCommand = nullptr;
  CLI::App* FInfoCommand = nullptr;
  CLI::App* FPresetsCommand = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  TCommandLine commandLine;
  if (const std::optional<int> exitCode = commandLine.Parse(argc, argv)) return *exitCode;
  return commandLine.Run();
}
