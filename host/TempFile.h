#pragma once
// A file written under a hidden temporary name beside its destination and renamed into place
// only by Commit, so that a failed or interrupted write never leaves a half file at the
// destination. Destroyed uncommitted, it removes the temporary file. A process killed outright
// (SIGKILL, a crash) cannot remove its own: the next one to write into that folder does.
#include <filesystem>
#include <string>

namespace quorvel {

class TTempFile {
 public:
  // Throws TUsageError when the folder does not take a new file.
  explicit TTempFile(const std::filesystem::path& destination);
  ~TTempFile();
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  int Descriptor() const { return FDescriptor; }
  const std::filesystem::path& Destination() const { return FDestination; }

  // Closes the descriptor and renames; throws TUsageError (and removes the file) on failure.
  void Commit();

 private:
  void Discard();

  std::filesystem::path FDestination;
  std::string FTempPath;
  int FDescriptor = -1;
  int FCleanupSlot = -1;
};

// Removes the temporary files in the folder that belong to processes no longer running.
void RemoveStaleTempFiles(const std::filesystem::path& folder);

}  // namespace quorvel
