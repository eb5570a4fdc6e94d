#include "host/AudioReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/UsageError.h"

namespace quorvel {

TAudioReader::TAudioReader(const std::filesystem::path& path) : FPath(path) {
  const std::string name = path.string();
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
  // libsndfile leaves the descriptor to us, also when it fails.
  FFile = sf_open_fd(FDescriptor, SFM_READ, &FInfo, SF_FALSE);
  if (FFile == nullptr) {
    close(FDescriptor);
    throw TUsageError(name + ": not an audio file libsndfile can read (" + sf_strerror(nullptr) +
                      ")");
  }
}

TAudioReader::~TAudioReader() {
  sf_close(FFile);
  close(FDescriptor);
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

}  // namespace quorvel
