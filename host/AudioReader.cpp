#include "host/AudioReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>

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
  if (!std::ifstream(path, std::ios::binary)) {
    throw TUsageError(name + ": cannot read (" + std::strerror(errno) + ")");
  }
  FFile = sf_open(path.c_str(), SFM_READ, &FInfo);
  if (FFile == nullptr) {
    throw TUsageError(name + ": not an audio file libsndfile can read (" +
                      sf_strerror(nullptr) + ")");
  }
}

TAudioReader::~TAudioReader() { sf_close(FFile); }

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
