#pragma once
// An audio file written through libsndfile into a temporary file, renamed into place by Commit;
// or, for the path "-", a sound written to standard output. Frames at another rate than the
// file's (Opus takes only some) are resampled on the way, by libsamplerate.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "host/StdoutSound.h"
#include "host/TempFile.h"

namespace quorvel {

class TAudioWriter {
 public:
  // info.format must already be a combination libsndfile accepts; frames come at `rate` (the
  // file's own when 0). Throws TUsageError.
  TAudioWriter(const std::filesystem::path& path, SF_INFO info, int rate = 0);
  ~TAudioWriter();
  TAudioWriter(const TAudioWriter&) = delete;
  TAudioWriter& operator=(const TAudioWriter&) = delete;

  // Interleaved frames as libsndfile takes them: 16-bit, 32-bit (left-aligned), float, double.
  void Write(const std::int16_t* frames, std::int64_t count);
  void Write(const std::int32_t* frames, std::int64_t count);
  void Write(const float* frames, std::int64_t count);
  void Write(const double* frames, std::int64_t count);
  void Commit();

 private:
  void Check(std::int64_t written, std::int64_t count);
  void Resample(const float* frames, std::int64_t count, bool last);

  struct TResampler;

  std::filesystem::path FPath;
  std::optional<TTempFile> FFile;
  std::unique_ptr<TStdoutSound> FStdout;
  SNDFILE* FSound = nullptr;
  std::unique_ptr<TResampler> FResampler;
};

}  // namespace quorvel
