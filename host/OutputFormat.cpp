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

constexpr std::array Containers{
    TNamed{".wav", SF_FORMAT_WAV},
    TNamed{".aif", SF_FORMAT_AIFF},
    TNamed{".aiff", SF_FORMAT_AIFF},
    TNamed{".flac", SF_FORMAT_FLAC},
};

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
  std::string known;
  for (const auto& s : Subtypes) {
    if (s.Name == name) {
      return s.Format;
    }
    known += (known.empty() ? "" : ", ") + std::string(s.Name);
  }
  throw TUsageError("unknown sample format '" + std::string(name) + "' (known: " + known + ")");
}

SF_INFO OutputInfo(const std::filesystem::path& out, const SF_INFO& input,
                   std::optional<int> subtype) {
  std::string extension = out.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  int container = input.format & SF_FORMAT_TYPEMASK;
  for (const auto& c : Containers) {
    if (c.Name == extension) {
      container = c.Format;
    }
  }
  SF_INFO info{};
  info.samplerate = input.samplerate;
  info.channels = 2;
  info.format = container | subtype.value_or(input.format & SF_FORMAT_SUBMASK);
  if (!sf_format_check(&info)) {
    throw TUsageError(out.string() + ": " + FormatName(container) + " cannot hold " +
                      FormatName(info.format & SF_FORMAT_SUBMASK) +
                      " samples; choose another --format or extension");
  }
  return info;
}

}  // namespace quorvel
