/*
 * Each output is opened under a name built from the process id and a counter, after leftovers of
 * dead processes with such names are swept from the folder. The open file holds a slot in the
 * signal cleanup table until Commit renames it or Discard unlinks it. A descriptor of -1 tells the
 * destructor that nothing is left to undo.
 */
#include "host/TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <regex>

#include "host/TempFileCleanup.h"
#include "host/UsageError.h"

namespace quorvel {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The longest name the folder's file system takes.
std::size_t NameLimit(const std::filesystem::path& folder) {
  const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? std::size_t(limit) : 255;
}

// ".NAME.part-PID-N", NAME shortened (at a character's start) where the whole would not fit.
std::string TempNameFor(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  const auto folder = FolderOf(path);
  const std::string suffix = ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  std::string name = path.filename().string();
  // The 1 is the leading dot. With a limit of 255 and the suffix ".part-1234-0" (12 bytes), 242
  // bytes remain for the name.
  const std::size_t room = NameLimit(folder) - 1 - suffix.size();
  if (name.size() > room) {
    // The byte at cut is the first one dropped. If it continues a UTF-8 character, cut moves back
    // to that character's first byte, so the whole character goes.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return (folder / ("." + name + suffix)).string();
}

// Signal 0 delivers nothing and only tests for the process; a permission error still means it
// exists.
bool Running(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

void RemoveStaleTempFiles(const std::filesystem::path& folder) {
  // At most nine digits, so the number fits a 32-bit pid.
  static const std::regex pattern(R"(\..+\.part-([0-9]{1,9})-[0-9]+)");
  // A folder that cannot be opened yields an empty loop instead of an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".part-") == std::string::npos) continue;  // most names, without the regex
    std::smatch match;
    if (!std::regex_match(name, match, pattern)) continue;
    const auto pid = static_cast<pid_t>(std::stol(match[1].str()));
    // Only our own plain files, of processes that are gone (another user's live process reads
    // as running too).
    struct stat info {};
    if (pid <= 0 || pid == getpid() || Running(pid) || lstat(entry.path().c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
      continue;
    }
    unlink(entry.path().c_str());
  }
}

TTempFile::TTempFile(const std::filesystem::path& destination)
    : FDestination(destination), FTempPath(TempNameFor(destination)) {
  tempfiles::InstallSignalCleanup();
  RemoveStaleTempFiles(FolderOf(destination));
  // O_EXCL refuses a name that already exists, even as a symbolic link, so no other file is
  // overwritten.
  FDescriptor = open(FTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (FDescriptor < 0) {
    throw TUsageError(destination.string() + ": cannot create (" + std::strerror(errno) + ")");
  }
  // The table keeps this pointer, so FTempPath must not change until Forget.
  FCleanupSlot = tempfiles::Remember(FTempPath.c_str());
}

TTempFile::~TTempFile() {
  if (FDescriptor >= 0) {
    Discard();
  }
}

void TTempFile::Commit() {
  const int closed = close(FDescriptor);
  // Saved at once, as the unlink in Discard may overwrite errno.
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
  // Forgotten only after the rename, so a signal before it still removes the file.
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
