#include "host/TempFile.h"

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

TTempFile::TTempFile(const std::filesystem::path& destination)
    : FDestination(destination), FTempPath(TempNameFor(destination)) {
  tempfiles::InstallSignalCleanup();
  FDescriptor = open(FTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (FDescriptor < 0) {
    throw TUsageError(destination.string() + ": cannot create (" + std::strerror(errno) + ")");
  }
  FCleanupSlot = tempfiles::Remember(FTempPath.c_str());
}

TTempFile::~TTempFile() {
  if (FDescriptor >= 0) {
    Discard();
  }
}

void TTempFile::Commit() {
  const int closed = close(FDescriptor);
  const int closeErrno = errno;
  FDescriptor = -1;
  if (closed != 0) {
    Discard();
    throw TUsageError(FDestination.string() + ": writing failed (" + std::strerror(closeErrno) +
                      ")");
  }
  std::error_code error;
  std::filesystem::rename(FTempPath, FDestination, error);
  if (error) {
    Discard();
    throw TUsageError(FDestination.string() + ": cannot move the finished file into place (" +
                      error.message() + ")");
  }
  tempfiles::Forget(FCleanupSlot);
  FCleanupSlot = -1;
}

void TTempFile::Discard() {
  if (FDescriptor >= 0) {
    close(FDescriptor);
    FDescriptor = -1;
  }
  unlink(FTempPath.c_str());
  tempfiles::Forget(FCleanupSlot);
  FCleanupSlot = -1;
}

}  // namespace quorvel
