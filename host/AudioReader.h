#pragma once
// An audio file opened for reading through libsndfile, in whole frames; "-" reads standard input.
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

enum class TSampleKind { Pcm16, Float32 };

class TAudioReader {
 public:
  // Throws TUsageError naming the file and what is wrong with it.
  explicit TAudioReader(const std::filesystem::path& path);
  ~TAudioReader();
  TAudioReader(const TAudioReader&) = delete;
  TAudioReader& operator=(const TAudioReader&) = delete;

  const SF_INFO& Info() const { return FInfo; }
  std::int64_t Frames() const { return FInfo.frames; }
  int Channels() const { return FInfo.channels; }
  int SampleRate() const { return FInfo.samplerate; }
  // 16-bit files go to the effect as 16-bit integers, everything else as 32-bit floats.
  TSampleKind Kind() const;

  // The frames the header promises, where the container says so (WAV, AIFF, FLAC) and does not
  // mark the length unknown as a stream does. libsndfile quietly reads a cut file to its end.
  std::optional<std::int64_t> DeclaredFrames() const { return FDeclaredFrames; }

  // Returns the frames read; fewer than asked only at the end.
  std::int64_t Read(std::int16_t* frames, std::int64_t count);
  std::int64_t Read(float* frames, std::int64_t count);
  // Why reading stopped, when it was not the end of the data; empty otherwise.
  std::string Error() const;

 private:
  std::filesystem::path FPath;
  SF_INFO FInfo{};
  int FDescriptor = -1;
  bool FOwnsDescriptor = true;
  SNDFILE* FFile = nullptr;
  std::optional<std::int64_t> FDeclaredFrames;
};

}  // namespace quorvel
