#pragma once
// An audio file written under a temporary name in the destination's folder and renamed into
// place by Commit; destroyed uncommitted, it removes the temporary file.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace quorvel {

class TAudioWriter {
 public:
  // info.format must already be a combination libsndfile accepts. Throws TUsageError.
  TAudioWriter(const std::filesystem::path& path, SF_INFO info);
  ~TAudioWriter();
  TAudioWriter(const TAudioWriter&) = delete;
  TAudioWriter& operator=(const TAudioWriter&) = delete;

  void Write(const std::int16_t* frames, std::int64_t count);
  void Write(const float* frames, std::int64_t count);
  // Closes the file and renames it to the destination.
  void Commit();

 private:
  void Check(std::int64_t written, std::int64_t count);
  void Discard();

  std::filesystem::path FPath;
  std::string FTempPath;
  int FDescriptor = -1;
  int FCleanupSlot = -1;
  SNDFILE* FFile = nullptr;
};

}  // namespace quorvel
