/*
 * Decides the container, sample format and rate of an output. The tables map option words and
 * extensions to libsndfile format bits, and OutputInfo combines them with the input's SF_INFO. It
 * settles the container first, from --type, else from the extension, else WAV for a stream. Then
 * it takes either the codec path for lossy containers or the sample path, where samples the
 * container does not hold are swapped for near ones unless --format fixed them. Such a swap, or a
 * new rate, is told in the Note.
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

// The sample formats an output keeps from its input where its container takes them.
constexpr std::array PlainSamples{SF_FORMAT_PCM_S8, SF_FORMAT_PCM_U8, SF_FORMAT_PCM_16,
                                  SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT,
                                  SF_FORMAT_DOUBLE, SF_FORMAT_ULAW,   SF_FORMAT_ALAW};

// A container by its --type name and extensions; Format carries the codec of a lossy one.
struct TContainer {
  std::string_view Type;
  // Unused slots are empty views, so code that walks them has to skip the empty ones.
  std::array<std::string_view, 3> Extensions;
  int Format;
};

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
  // tolower is defined for unsigned char values and EOF, so a char that may be negative is
  // converted first.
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
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.name != nullptr) {
    return info.name;
  }
  return "format " + std::to_string(format);
}

}  // namespace

int SubtypeByName(std::string_view name) {
  const std::string key = Lower(std::string(name));
  std::string known;
  for (const auto& s : Subtypes) {
    if (s.Name == key) {
      return s.Format;
    }
    known += (known.empty() ? "" : ", ") + std::string(s.Name);
  }
  throw TUsageError("unknown sample format '" + std::string(name) + "' (known: " + known + ")");
}

// Empty for a subtype that --format cannot name, such as A-law.
std::string_view SubtypeName(int subtype) {
  for (const auto& s : Subtypes) {
    if (s.Format == subtype) return s.Name;
  }
  return "";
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

bool OpusTakesRate(int rate) {
  return rate == 8000 || rate == 12000 || rate == 16000 || rate == 24000 || rate == 48000;
}

std::filesystem::path WithTypeExtension(std::filesystem::path out, int container) {
  for (const auto& c : Containers) {
    // Compares the codec bits as well, which tells Ogg Vorbis from Opus, both in an Ogg container.
    // The first extension listed is the one used, so aiff gives .aif.
    if (c.Format == container) return out.replace_extension(c.Extensions[0]);
  }
  return out;
}

TOutputChoice OutputInfo(const std::filesystem::path& out, const SF_INFO& input,
                         std::optional<int> subtype, std::optional<int> container) {
  const std::string name = out.string();
  const TContainer* named = nullptr;
  const std::string extension = Lower(out.extension().string());
  for (const auto& c : Containers) {
    // A name with no extension would otherwise match the empty slots of the table, such as wav's
    // third.
    if (!extension.empty() &&
        std::find(c.Extensions.begin(), c.Extensions.end(), extension) != c.Extensions.end()) {
      named = &c;
    }
  }
  // A conflict needs a known extension: take.wav with --type flac is refused, while take.dat with
  // --type flac passes.
  if (container && named && named->Format != *container) {
    throw TUsageError(name + ": the extension " + out.extension().string() +
                      " names another file type than --type");
  }
  if (!container) {
    container = out == "-" ? std::optional<int>(SF_FORMAT_WAV)
                : named    ? std::optional<int>(named->Format)
                           : std::nullopt;
  }
  if (!container) {
    throw TUsageError(name + ": " +
                      (out.extension().empty() ? std::string("no extension")
                                               : "the extension " + out.extension().string()) +
                      " names no audio file type written here (known: " + KnownExtensions() +
                      "); or give --type");
  }
  TOutputChoice choice;
  SF_INFO& info = choice.Info;
  info.samplerate = input.samplerate;
  info.channels = 2;
  const int major = *container & SF_FORMAT_TYPEMASK;
  const int codec = *container & SF_FORMAT_SUBMASK;
  // Codec bits mark a lossy container. For opus, major is the Ogg container and codec is Opus; the
  // input's own sample format plays no part here.
  if (codec != 0) {
    if (subtype) {
      // The container has to be a Format value from the table, as ContainerByName and the
      // extension lookup give, for its name to be found.
      const auto type = std::find_if(Containers.begin(), Containers.end(),
                                     [&](const TContainer& c) { return c.Format == *container; });
      throw TUsageError(name + ": " + std::string(type->Type) +
                        " is coded by its own codec, which --format does not choose; leave " +
                        "--format out");
    }
    info.format = major | codec;
    if (codec == SF_FORMAT_OPUS && !OpusTakesRate(info.samplerate)) {
      // A 44100 Hz input gives 48000 here; the caller sees the new rate in Info.
      info.samplerate = OpusRate;
      choice.Note = "resampled from " + std::to_string(input.samplerate) + " to " +
                    std::to_string(OpusRate) + " Hz (Opus takes 8, 12, 16, 24 or 48 kHz)";
    }
    return choice;
  }
  const int kept = input.format & SF_FORMAT_SUBMASK;
  info.format = major | subtype.value_or(kept);
  // A codec's samples (MP3, Vorbis, ADPCM...) are decoded, and libsndfile writes few of them.
  const bool plain =
      std::find(PlainSamples.begin(), PlainSamples.end(), kept) != PlainSamples.end();
  // With --format given this is skipped, so an unsuitable choice reaches the check further down
  // and is refused instead of replaced.
  if (!subtype && (!plain || !sf_format_check(&info))) {
    // The input's samples do not fit: the nearest the container holds, floats as floats first.
    const bool floating = kept == SF_FORMAT_FLOAT || kept == SF_FORMAT_DOUBLE;
    // Float into FLAC fails as float and becomes 24-bit PCM; an MP3 input to WAV starts at 24-bit
    // PCM. For samples that are not floating point the second try repeats the first, which changes
    // nothing.
    for (const int nearer :
         {floating ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16}) {
      info.format = major | nearer;
      if (sf_format_check(&info)) {
        choice.Note = "written as " + FormatName(nearer) + ": " + FormatName(major) +
                      " does not keep the input's " + FormatName(kept) + " (--format chooses)";
        break;
      }
    }
  }
  // Also reached after the loop: if none of the candidates fitted, info.format still holds 16-bit
  // PCM, the last one tried, and the message names that.
  if (!sf_format_check(&info)) {
    throw TUsageError(name + ": " + FormatName(major) + " cannot hold " +
                      FormatName(info.format & SF_FORMAT_SUBMASK) +
                      " samples; choose another --format or extension");
  }
  return choice;
}

}  // namespace quorvel
