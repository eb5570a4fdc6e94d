#include "host/AudioWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/TempFileCleanup.h"
#include "host/UsageError.h"

namespace quorvel {
namespace {

std::string TempNameFor(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  return (folder / ("." + path.filename().string() + ".part-" + std::to_string(getpid()) + "-" +
                    std::to_string(counter++)))
      .string();
}

}  // namespace

TAudioWriter::TAudioWriter(const std::filesystem::path& path, SF_INFO info)
    : FPath(path), FTempPath(TempNameFor(path)) {
  tempfiles::InstallSignalCleanup();
  FDescriptor = open(FTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (FDescriptor < 0) {
    throw TUsageError(path.string() + ": cannot create (" + std::strerror(errno) + ")");
  }
  FCleanupSlot = tempfiles::Remember(FTempPath.c_str());
  FFile = sf_open_fd(FDescriptor, SFM_WRITE, &info, SF_FALSE);
  if (FFile == nullptr) {
    const std::string why = sf_strerror(nullptr);
    Discard();
    throw TUsageError(path.string() + ": cannot write this format (" + why + ")");
  }
  // Float data written to an integer file saturates instead of wrapping.
  sf_command(FFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

TAudioWriter::~TAudioWriter() {
  if (FDescriptor >= 0) {
    Discard();
  }
}

void TAudioWriter::Write(const std::int16_t* frames, std::int64_t count) {
  Check(sf_writef_short(FFile, frames, count), count);
}

void TAudioWriter::Write(const float* frames, std::int64_t count) {
  Check(sf_writef_float(FFile, frames, count), count);
}

void TAudioWriter::Check(std::int64_t written, std::int64_t count) {
  if (written != count) {
    throw TUsageError(FPath.string() + ": writing failed (" + sf_strerror(FFile) + ")");
  }
}

void TAudioWriter::Commit() {
  const int closeError = sf_close(FFile);
  FFile = nullptr;
  const bool closed = close(FDescriptor) == 0;
  FDescriptor = -1;
  if (closeError != 0 || !closed) {
    unlink(FTempPath.c_str());
    tempfiles::Forget(FCleanupSlot);
    throw TUsageError(FPath.string() + ": writing failed (" + sf_error_number(closeError) + ")");
  }
  std::error_code error;
  std::filesystem::rename(FTempPath, FPath, error);
  tempfiles::Forget(FCleanupSlot);
  if (error) {
    unlink(FTempPath.c_str());
    throw TUsageError(FPath.string() + ": cannot move the finished file into place (" +
                      error.message() + ")");
  }
}

void TAudioWriter::Discard() {
  if (FFile != nullptr) {
    sf_close(FFile);
    FFile = nullptr;
  }
  close(FDescriptor);
  FDescriptor = -1;
  unlink(FTempPath.c_str());
  tempfiles::Forget(FCleanupSlot);
}

}  // namespace quorvel
