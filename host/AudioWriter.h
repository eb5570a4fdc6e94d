#pragma once
// An audio file written through libsndfile into a temporary file, renamed into place by Commit.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>

#include "host/TempFile.h"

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
  void Commit();

 private:
  void Check(std::int64_t written, std::int64_t count);

  TTempFile FFile;
  SNDFILE* FSound = nullptr;
};

}  // namespace quorvel
