// Writes the bundle's Turtle files from the parameter table and the host's presets:
// manifest.ttl (what the bundle holds), quorvel.ttl (both plug-ins with their ports, and the
// project), presets.ttl (the presets as port values). Every name, range, default and preset value
// comes from the table and its conversions; nothing here repeats one.
//
//   quorvel_lv2_turtle OUT_DIR DSP_BINARY VERSION [UI_BINARY]
//
// A default or preset value is written as the port value that converts back to the stored 0..1
// value exactly; the program fails when there is none, rather than describe a different sound.
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ParameterUnits.h"
#include "effect/ParameterTable.h"
#include "core/Presets.h"
#include "lv2/PluginUris.h"
#include "lv2/PortLayout.h"

namespace {

// The command line once read. The binaries' names go into the Turtle text as given and are not
// opened or checked here.
struct TOptions {
  std::filesystem::path OutDir;
  std::string DspBinary;
  int MinorVersion = 0, MicroVersion = 0;
  std::string UiBinary;  // empty: the bundle has no editor
};

// What differs between the two plug-ins' descriptions; the control ports are written from the same
// table for both.
struct TPluginKind {
  TInputLayout Layout;
  std::string_view Uri;
  std::string_view Name;
};

// Each loop over the plug-ins runs over this table, so an entry here gets its description, its
// manifest entry, its editor and a place in every preset's appliesTo list.
constexpr TPluginKind Kinds[] = {
    {TInputLayout::Mono, lv2uri::Mono, "Quorvel"},
    {TInputLayout::Stereo, lv2uri::Stereo, "Quorvel (stereo in)"},
};

std::string Uri(std::string_view uri) { return "<" + std::string(uri) + ">"; }

// A Turtle string in double quotes. Quotes and backslashes are escaped, but a line break passes
// through as it is, and this short string form does not allow one, so the texts must be single
// lines.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A float as a Turtle number that reads back as that float: its shortest form when that survives
// being read as a double and rounded (as hosts read it), else the double's exact digits.
std::string Number(float value) {
  // Infinity and NaN would print as words that are not Turtle numbers.
  if (!std::isfinite(value)) throw std::runtime_error("a port value is not finite");
  char text[64];
  auto shortest = std::to_chars(text, text + sizeof text, value);
  std::string s(text, shortest.ptr);
  if (static_cast<float>(std::strtod(s.c_str(), nullptr)) != value) {
    shortest = std::to_chars(text, text + sizeof text, static_cast<double>(value));
    s.assign(text, shortest.ptr);
  }
  // A whole number prints without a point, 120 as "120", which Turtle reads as an integer; ".0"
  // makes it a decimal. A form with an exponent, such as 1e-05, is already a floating-point number
  // and stays.
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// The port value for a stored value: of the floats near the table's conversion, the one with
// the fewest digits that converts back to exactly that stored value of a knob ("cutoff=120Hz"
// stays 120, not the 120.00001 that the conversion's rounding gives). A switch or a choice is its
// position, whatever stored value within it the table holds.
float PortValueFor(const TParamInfo& row, float stored) {
  const auto first = static_cast<float>(units::ToPlugin(row, stored));
  if (row.Kind != TParamKind::Continuous) return first;
  // How many neighbouring floats are tried on each side of the conversion: with the middle one,
  // 129 candidates in all.
  constexpr int Reach = 64;
  float best = NAN;
  std::size_t bestDigits = 0;
  float candidate = first;
  // Walk down to the lowest candidate first, so that the search below runs upwards in single float
  // steps.
  for (int i = 0; i < Reach; ++i) candidate = std::nextafter(candidate, -INFINITY);
  for (int i = -Reach; i <= Reach; ++i, candidate = std::nextafter(candidate, INFINITY)) {
    // Only an exact match counts: the text must give back the very stored value, not one close to
    // it.
    if (units::FromPlugin(row, candidate) != stored) continue;
    // The length of the written text is the measure, sign, point and added \".0\" included:
    // \"120.0\" has 5 characters and beats \"120.00001\" with 9.
    const std::size_t digits = Number(candidate).size();
    // Between texts of equal length the candidate closer to the plain conversion wins; at equal
    // distance the lower one, found first, stays.
    const bool nearer = std::isnan(best) || std::fabs(candidate - first) < std::fabs(best - first);
    if (std::isnan(best) || digits < bestDigits || (digits == bestDigits && nearer)) {
      best = candidate;
      bestDigits = digits;
    }
  }
  // NaN still marks that nothing matched. The message names the row and the value, so the table or
  // preset entry at issue can be found.
  if (std::isnan(best)) {
    throw std::runtime_error("no port value of " + std::string(row.Symbol) +
                             " stands for the stored value " + std::to_string(stored));
  }
  return best;
}

// Maps a unit's text in the table to its LV2 term. A knob with a unit not listed here stops the
// program, so a new unit in the table needs a line here too.
std::string UnitUri(std::string_view unit) {
  if (unit == "Hz") return "units:hz";
  if (unit == "ms") return "units:ms";
  if (unit == "s") return "units:s";
  if (unit == "%") return "units:pc";
  throw std::runtime_error("no LV2 unit for '" + std::string(unit) + "'");
}

// "Mono" for "mono", "Classic chorus" for "classic-chorus".
std::string Title(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == '-') c = ' ';
  }
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF, which a plain char may hold.
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// The head of each generated file. Turtle rejects a prefix that was not declared, so a new one
// used by the functions below has to be added here; one that a file leaves unused does no harm.
// The LV2 macros are string literals, joined to their neighbours by the compiler.
constexpr std::string_view Prefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <" LV2_CORE_PREFIX
    "> .\n"
    "@prefix opts: <" LV2_OPTIONS_PREFIX
    "> .\n"
    "@prefix pprops: <" LV2_PORT_PROPS_PREFIX
    "> .\n"
    "@prefix pset: <" LV2_PRESETS_PREFIX
    "> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix ui: <" LV2_UI_PREFIX
    "> .\n"
    "@prefix units: <" LV2_UNITS_PREFIX
    "> .\n"
    "@prefix urid: <" LV2_URID_PREFIX "> .\n\n";

// Writes the inside of one port's brackets; the caller opens and closes them. The last fixed
// property is left without its semicolon, so every optional one that follows starts with \" ;\"
// and the text ends correctly whether or not there are any.
void ControlPort(std::ostream& out, const TParamInfo& row) {
  out << "    a lv2:InputPort, lv2:ControlPort ;\n"
      << "    lv2:index " << lv2port::Control(row.Index) << " ;\n"
      << "    lv2:symbol " << Quoted(row.Symbol) << " ;\n"
      << "    lv2:name " << Quoted(row.Label) << " ;\n"
      << "    lv2:default " << Number(PortValueFor(row, row.Default)) << " ;\n";
  const units::TPluginRange range = units::PluginRange(row);
  out << "    lv2:minimum " << Number(static_cast<float>(range.Minimum)) << " ;\n"
      << "    lv2:maximum " << Number(static_cast<float>(range.Maximum));
  switch (row.Kind) {
    case TParamKind::Switch: out << " ;\n    lv2:portProperty lv2:toggled"; break;
    case TParamKind::Choice:
      out << " ;\n    lv2:portProperty lv2:integer, lv2:enumeration";
      // A scale point's value is the choice's position in the list, the same number PortValueFor
      // gives for a choice: the first is 0.0, the second 1.0.
      for (std::size_t i = 0; i < row.Choices.size(); ++i) {
        out << " ;\n    lv2:scalePoint [ rdfs:label " << Quoted(Title(row.Choices[i]))
            << " ; rdf:value " << Number(static_cast<float>(i)) << " ]";
      }
      break;
    case TParamKind::Continuous:
      out << " ;\n    units:unit " << UnitUri(units::PluginUnit(row));
      if (row.Logarithmic) out << " ;\n    lv2:portProperty pprops:logarithmic";
      break;
  }
  out << "\n";
}

// Begins by closing the port before it, so it must follow another port and leaves its own brackets
// open for the next call or for the end of the list.
void AudioPort(std::ostream& out, bool input, std::uint32_t index, std::string_view symbol,
               std::string_view name) {
  out << "  ] , [\n"
      << "    a lv2:AudioPort, " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
      << "    lv2:index " << index << " ;\n"
      << "    lv2:symbol " << Quoted(symbol) << " ;\n"
      << "    lv2:name " << Quoted(name) << "\n";
}

// Writes one plug-in's full description. The ports come in the order of their indices: controls,
// bypass, inputs, outputs. Both the index numbers and the plug-in's ConnectPort rest on lv2port,
// so a change of layout there reaches both sides.
void Plugin(std::ostream& out, const TPluginKind& kind, const TOptions& options) {
  out << Uri(kind.Uri) << "\n"
      << "  a lv2:Plugin, lv2:ChorusPlugin ;\n"
      << "  doap:name " << Quoted(kind.Name) << " ;\n"
      << "  lv2:project " << Uri(lv2uri::Project) << " ;\n"
      << "  rdfs:comment "
      << Quoted(kind.Layout == TInputLayout::Stereo
                    ? "Chorus and flanger voiced for bass; the stereo input is fed to it as "
                      "the mix of both channels."
                    : "Chorus and flanger voiced for bass, mono in, stereo out.")
      << " ;\n"
      << "  lv2:minorVersion " << options.MinorVersion << " ;\n"
      << "  lv2:microVersion " << options.MicroVersion << " ;\n"
      << "  lv2:optionalFeature lv2:hardRTCapable ;\n";
  // Without an editor binary the manifest describes no editor, so none may be named here either.
  if (!options.UiBinary.empty()) out << "  ui:ui " << Uri(lv2uri::UiOf(kind.Uri)) << " ;\n";
  out << "  lv2:port [\n";
  for (std::size_t i = 0; i < QuorvelParams.size(); ++i) {
    // The separator goes between ports, not before the first, whose bracket is already open.
    if (i > 0) out << "  ] , [\n";
    ControlPort(out, QuorvelParams[i]);
  }
  out << "  ] , [\n"
      << "    a lv2:InputPort, lv2:ControlPort ;\n"
      << "    lv2:index " << lv2port::Enabled << " ;\n"
      << "    lv2:symbol \"enabled\" ;\n"
      << "    lv2:name \"Enabled\" ;\n"
      << "    lv2:designation lv2:enabled ;\n"
      << "    lv2:default 1.0 ;\n"
      << "    lv2:minimum 0.0 ;\n"
      << "    lv2:maximum 1.0 ;\n"
      << "    lv2:portProperty lv2:toggled\n";
  // The right input exists in the stereo layout alone and moves both outputs up by one index.
  if (kind.Layout == TInputLayout::Stereo) {
    AudioPort(out, true, lv2port::Input(0), "in_l", "Left in");
    AudioPort(out, true, lv2port::Input(1), "in_r", "Right in");
  } else {
    AudioPort(out, true, lv2port::Input(0), "in", "In");
  }
  AudioPort(out, false, lv2port::OutputLeft(kind.Layout), "out_l", "Left out");
  AudioPort(out, false, lv2port::OutputRight(kind.Layout), "out_r", "Right out");
  // Closes the last port's brackets and ends the statement about the plug-in.
  out << "  ] .\n\n";
}

std::string PluginDescriptions(const TOptions& options) {
  std::ostringstream out;
  out << Prefixes;
  out << Uri(lv2uri::Project) << "\n"
      << "  a doap:Project ;\n"
      << "  doap:name \"Quorvel\" ;\n"
      << "  doap:shortdesc \"A chorus and flanger voiced for bass\" ;\n"
      << "  doap:maintainer [ a foaf:Person ; foaf:name \"The Quorvel developers\" ] .\n\n";
  // The project is described once above; both plug-ins refer to it by its URI.
  for (const TPluginKind& kind : Kinds) Plugin(out, kind, options);
  return out.str();
}

// The plug-ins' URIs as a Turtle object list, \"<urn:quorvel:chorus>,
// <urn:quorvel:chorus-stereo>\". One preset can serve both because their control ports have the
// same symbols.
std::string AppliesToAll() {
  std::string list;
  for (const TPluginKind& kind : Kinds) list += (list.empty() ? "" : ", ") + Uri(kind.Uri);
  return list;
}

std::string PresetDescriptions() {
  std::ostringstream out;
  out << Prefixes;
  for (const TPreset& preset : Presets()) {
    // Values are matched to rows by position below, so they must be in the order of QuorvelParams.
    const std::array<float, QuorvelParamCount> values = preset.StoredValues();
    out << Uri(lv2uri::PresetOf(preset.Name)) << "\n"
        << "  a pset:Preset ;\n"
        << "  lv2:appliesTo " << AppliesToAll() << " ;\n"
        << "  rdfs:label " << Quoted(Title(preset.Name)) << " ;\n"
        << "  rdfs:comment " << Quoted(preset.Description) << " ;\n"
        << "  lv2:port";
    // A preset names ports by symbol, not by index, and gives a value for every control. The
    // bypass switch is left out, so a preset does not set it.
    for (std::size_t i = 0; i < QuorvelParams.size(); ++i) {
      const TParamInfo& row = QuorvelParams[i];
      out << (i == 0 ? " [\n" : " , [\n") << "    lv2:symbol " << Quoted(row.Symbol)
          << " ;\n    pset:value " << Number(PortValueFor(row, values[i])) << "\n  ]";
    }
    out << " .\n\n";
  }
  return out.str();
}

// The editor: an X11 window inside the host's, driven by the host's idle calls, 560 x 285 or
// scaled by the host's factor.
std::string UiDescription(std::string_view plugin, const std::string& binary) {
  std::ostringstream out;
  out << Uri(lv2uri::UiOf(plugin)) << "\n"
      << "  a ui:X11UI ;\n"
      << "  ui:binary <" << binary << "> ;\n"
      << "  lv2:requiredFeature ui:parent ;\n"
      << "  lv2:optionalFeature ui:idleInterface, ui:resize, ui:touch, ui:noUserResize, urid:map,\n"
      << "    opts:options ;\n"
      << "  lv2:extensionData ui:idleInterface ;\n"
      << "  opts:supportedOption ui:scaleFactor .\n\n";
  return out.str();
}

// The manifest is what a host reads first to find the bundle's contents. It holds just enough to
// identify plug-ins and presets and points to the other files for the rest; those names must match
// the ones main writes.
std::string Manifest(const TOptions& options) {
  std::ostringstream out;
  out << Prefixes;
  for (const TPluginKind& kind : Kinds) {
    out << Uri(kind.Uri) << "\n"
        << "  a lv2:Plugin ;\n"
        << "  lv2:binary <" << options.DspBinary << "> ;\n"
        << "  rdfs:seeAlso <quorvel.ttl> .\n\n";
  }
  // The editors are described in full here, one for each plug-in, both run by the same binary.
  if (!options.UiBinary.empty()) {
    for (const TPluginKind& kind : Kinds) out << UiDescription(kind.Uri, options.UiBinary);
  }
  for (const TPreset& preset : Presets()) {
    out << Uri(lv2uri::PresetOf(preset.Name)) << "\n"
        << "  a pset:Preset ;\n"
        << "  lv2:appliesTo " << AppliesToAll() << " ;\n"
        << "  rdfs:seeAlso <presets.ttl> .\n\n";
  }
  return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Flushing before the test brings out errors that the destructor would swallow, such as a full
  // disk. A file that could not be opened fails here too.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

TOptions ReadOptions(int argc, char** argv) {
  // The count includes the program's own name, so 4 means three arguments and 5 adds the editor's
  // binary.
  if (argc != 4 && argc != 5) {
    throw std::runtime_error("usage: quorvel_lv2_turtle OUT_DIR DSP_BINARY VERSION [UI_BINARY]");
  }
  TOptions options;
  options.OutDir = argv[1];
  options.DspBinary = argv[2];
  // MAJOR.MINOR[.PATCH]: LV2 knows only the minor and micro versions.
  if (std::sscanf(argv[3], "%*d.%d.%d", &options.MinorVersion, &options.MicroVersion) < 1) {
    // The major number is skipped and not counted: \"1.4.2\" gives minor 4 and micro 2, \"1.4\"
    // leaves micro at 0, and \"1\" ends up here.
    throw std::runtime_error(std::string("cannot read the version ") + argv[3]);
  }
  if (argc == 5) options.UiBinary = argv[4];
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TOptions options = ReadOptions(argc, argv);
    std::filesystem::create_directories(options.OutDir);
    // Each text is complete before its file is opened, so a value that cannot be written leaves
    // that file as it was. Files written earlier in the run stay.
    WriteFile(options.OutDir / "manifest.ttl", Manifest(options));
    WriteFile(options.OutDir / "quorvel.ttl", PluginDescriptions(options));
    WriteFile(options.OutDir / "presets.ttl", PresetDescriptions());
    return 0;
  } catch (const std::exception& e) {
    // Every failure above arrives as an exception; the exit code 1 lets a build step stop on it.
    std::cerr << "quorvel_lv2_turtle: " << e.what() << "\n";
    return 1;
  }
}
