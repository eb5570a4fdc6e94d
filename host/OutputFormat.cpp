/*
 * Works out the libsndfile description of an output file from its path, the input's SF_INFO and
 * the formats the user named. Two constant tables map names and extensions to SF_FORMAT_* values.
 * The lookups by name give values that OutputInfo can take as overrides; it weighs them against
 * the extension, fills in what was not given and has libsndfile check the result. Failures end in
 * a TUsageError that lists the known names or tells the mismatch.
 */
#include "host/OutputFormat.h"

#include <algorithm>
#include <array>
#include <string>

#include "host/UsageError.h"

namespace quorvel {
namespace {

struct TNamed {
  std::string_view Name;
  int Format;
};

constexpr std::array Subtypes{
    TNamed{"pcm16", SF_FORMAT_PCM_16},  TNamed{"pcm24", SF_FORMAT_PCM_24},
    TNamed{"pcm32", SF_FORMAT_PCM_32},  TNamed{"float", SF_FORMAT_FLOAT},
    TNamed{"double", SF_FORMAT_DOUBLE},
};

// A container by its --type name and extensions; Format carries the codec of a lossy one.
struct TContainer {
  std::string_view Type;
  // Unused slots are empty views, so code that searches or lists them has to skip empty entries.
  std::array<std::string_view, 3> Extensions;
  int Format;
};

// Types and extensions must be in lower case, because the text looked up is lowered first.
constexpr std::array Containers{
    TContainer{"wav", {".wav", ".wave"}, SF_FORMAT_WAV},
    TContainer{"aiff", {".aif", ".aiff", ".aifc"}, SF_FORMAT_AIFF},
    TContainer{"au", {".au", ".snd"}, SF_FORMAT_AU},
    TContainer{"caf", {".caf"}, SF_FORMAT_CAF},
    TContainer{"flac", {".flac"}, SF_FORMAT_FLAC},
    TContainer{"ogg", {".ogg", ".oga"}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    TContainer{"opus", {".opus"}, SF_FORMAT_OGG | SF_FORMAT_OPUS},
    TContainer{"mp3", {".mp3"}, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    TContainer{"w64", {".w64"}, SF_FORMAT_W64},
    TContainer{"rf64", {".rf64"}, SF_FORMAT_RF64},
    TContainer{"raw", {".raw", ".pcm"}, SF_FORMAT_RAW},
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string KnownExtensions() {
  std::string known;
  for (const auto& c : Containers) {
    for (const auto extension : c.Extensions) {
      if (!extension.empty()) known += (known.empty() ? "" : " ") + std::string(extension);
    }
  }
  return known;
}

// libsndfile's own name of a container or a sample subtype.
std::string FormatName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  // The lookup needs no open file, hence the null handle; callers pass a major type or a subtype
  // alone, not both combined.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr) {
    return info.name;
  }
  return "format " + std::to_string(format);
}

}  // namespace

int SubtypeByName(std::string_view name) {
  std::string known;
  for (const auto& s : Subtypes) {
    // Compared exactly, so "PCM16" is refused, while ContainerByName ignores case.
    if (s.Name == name) {
      return s.Format;
    }
    known += (known.empty() ? "" : ", ") + std::string(s.Name);
  }
  throw TUsageError("unknown sample format '" + std::string(name) + "' (known: " + known + ")");
}

int ContainerByName(std::string_view name) {
  const std::string key = Lower(std::string(name));
  std::string known;
  for (const auto& c : Containers) {
    if (c.Type == key) {
      return c.Format;
    }
    known += (known.empty() ? "" : ", ") + std::string(c.Type);
  }
  throw TUsageError("unknown file type '" + std::string(name) + "' (known: " + known + ")");
}

SF_INFO OutputInfo(const std::filesystem::path& out, const SF_INFO& input,
                   std::optional<int> subtype, std::optional<int> container) {
  const std::string name = out.string();
  std::optional<int> named;
  const std::string extension = Lower(out.extension().string());
  for (const auto& c : Containers) {
    // A path without an extension would otherwise match the empty slots of a row.
    if (!extension.empty() &&
        std::find(c.Extensions.begin(), c.Extensions.end(), extension) != c.Extensions.end()) {
      named = c.Format;
    }
  }
  // The whole values are compared, codec included: "a.opus" with type "ogg" is refused although
  // both are SF_FORMAT_OGG. An extension missing from the table leaves `named` empty and cannot
  // conflict.
  if (container && named && *named != *container) {
    throw TUsageError(name + ": the extension " + out.extension().string() +
                      " names another file type than --type");
  }
  if (!container) {
    container = out == "-" ? std::optional<int>(SF_FORMAT_WAV) : named;
  }
  if (!container) {
    throw TUsageError(name + ": " +
                      (out.extension().empty() ? std::string("no extension")
                                               : "the extension " + out.extension().string()) +
                      " names no audio file type written here (known: " + KnownExtensions() +
                      "); or give --type");
  }
  SF_INFO info{};
  info.samplerate = input.samplerate;
  info.channels = 2;
  const int major = *container & SF_FORMAT_TYPEMASK;
  const int codec = *container & SF_FORMAT_SUBMASK;
  // A requested subtype beats the container's codec, which beats the input's subtype. A 24-bit
  // input going to ".flac" gives FLAC with PCM_24; going to ".mp3" it takes Layer III.
  info.format =
      major | (codec != 0 && !subtype ? codec : subtype.value_or(input.format & SF_FORMAT_SUBMASK));
  // The check also looks at rate and channels, so they are set first. Asking for "pcm16" in an
  // ".mp3" stops here.
  if (!sf_format_check(&info)) {
    throw TUsageError(name + ": " + FormatName(major) + " cannot hold " +
                      FormatName(info.format & SF_FORMAT_SUBMASK) +
                      " samples; choose another --format or extension");
  }
  return info;
}

}  // namespace quorvel
