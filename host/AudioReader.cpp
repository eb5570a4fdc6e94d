#include "host/AudioReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/UsageError.h"

namespace quorvel {
namespace {

int BytesPerSample(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;  // a codec: bytes say nothing about frames
  }
}

// The frames the header gives: the sample data chunk's length for WAV and AIFF, which
// libsndfile's own count quietly shortens to what the file holds.
std::optional<std::int64_t> DeclaredFramesOf(SNDFILE* file, const SF_INFO& info) {
  const int container = info.format & SF_FORMAT_TYPEMASK;
  // FLAC's stream header counts its frames exactly (a stream written blind leaves it unknown).
  if (container == SF_FORMAT_FLAC) {
    return info.frames > 0 && info.frames < SF_COUNT_MAX ? std::optional(info.frames)
                                                         : std::nullopt;
  }
  const int width = BytesPerSample(info.format & SF_FORMAT_SUBMASK);
  const char* id = container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ? "data"
                   : container == SF_FORMAT_AIFF                              ? "SSND"
                                                                              : nullptr;
  if (id == nullptr || width == 0) return std::nullopt;
  SF_CHUNK_INFO query{};
  std::strcpy(query.id, id);
  query.id_size = 4;
  SF_CHUNK_ITERATOR* chunk = sf_get_chunk_iterator(file, &query);
  if (chunk == nullptr) return std::nullopt;
  SF_CHUNK_INFO found{};
  if (sf_get_chunk_size(chunk, &found) != SF_ERR_NO_ERROR) return std::nullopt;
  std::int64_t bytes = found.datalen;
  if (container == SF_FORMAT_AIFF) bytes -= 8;  // offset and block size before the samples
  // Streams written without knowing their end mark the length as (nearly) the largest there is.
  if (bytes < 0 || bytes >= 0x7F000000) return std::nullopt;
  return bytes / (std::int64_t{width} * info.channels);
}

}  // namespace

TAudioReader::TAudioReader(const std::filesystem::path& path) : FPath(path) {
  std::string name = path.string();
  if (path == "-") {
    name = "standard input";
    FDescriptor = STDIN_FILENO;
    FOwnsDescriptor = false;
  } else {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
      throw TUsageError(name + ": no such file");
    }
    if (std::filesystem::is_directory(status)) {
      throw TUsageError(name + ": is a folder, not an audio file");
    }
    // Opened once, so that a pipe or a device given as IN is read from its start.
    FDescriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (FDescriptor < 0) {
      throw TUsageError(name + ": cannot read (" + std::strerror(errno) + ")");
    }
  }
  // libsndfile leaves the descriptor to us, also when it fails.
  FFile = sf_open_fd(FDescriptor, SFM_READ, &FInfo, SF_FALSE);
  if (FFile == nullptr) {
    if (FOwnsDescriptor) close(FDescriptor);
    throw TUsageError(name + ": not an audio file libsndfile can read (" + sf_strerror(nullptr) +
                      ")");
  }
  FDeclaredFrames = DeclaredFramesOf(FFile, FInfo);
}

TAudioReader::~TAudioReader() {
  sf_close(FFile);
  if (FOwnsDescriptor) close(FDescriptor);
}

TSampleKind TAudioReader::Kind() const {
  return (FInfo.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 ? TSampleKind::Pcm16
                                                                : TSampleKind::Float32;
}

std::int64_t TAudioReader::Read(std::int16_t* frames, std::int64_t count) {
  return sf_readf_short(FFile, frames, count);
}

std::int64_t TAudioReader::Read(float* frames, std::int64_t count) {
  return sf_readf_float(FFile, frames, count);
}

std::string TAudioReader::Error() const {
  return sf_error(FFile) != SF_ERR_NO_ERROR ? sf_strerror(FFile) : "";
}

}  // namespace quorvel
