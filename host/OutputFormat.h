#pragma once
// The container and sample format of a rendered file: the container from --type or OUT's
// extension (WAV for "-"), the samples as the input's or as --format asks, always stereo. Lossy
// containers (Ogg Vorbis, Opus, MP3) take their own codec.
#include <sndfile.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// "pcm16", "pcm24", "pcm32", "float", "double" to a libsndfile subtype; throws TUsageError.
int SubtypeByName(std::string_view name);
// And back: "pcm24" for SF_FORMAT_PCM_24.
std::string_view SubtypeName(int subtype);

// "wav", "aiff", "au", "caf", "flac", "ogg", "opus", "mp3", "w64", "rf64", "raw" to a libsndfile
// major format, with the codec for the lossy ones; throws TUsageError.
int ContainerByName(std::string_view name);

// What is written, and what of the input it could not keep, for the summary ("written as 24-bit
// PCM: WAV cannot hold MPEG Layer III").
struct TOutputChoice {
  SF_INFO Info{};    // Info.samplerate may differ from the input's: Opus takes only some rates
  std::string Note;  // empty when the file keeps the input's samples and rate
};

// Throws TUsageError when the name gives no container the host writes, or the container cannot
// hold the samples asked for; so nothing is written for a name that would mislead. Without
// --format, an input's samples that the container cannot hold become the nearest it can.
TOutputChoice OutputInfo(const std::filesystem::path& out, const SF_INFO& input,
                         std::optional<int> subtype, std::optional<int> container = std::nullopt);

// OUT's name with the extension of that container ("take.wav" as flac: "take.flac").
std::filesystem::path WithTypeExtension(std::filesystem::path out, int container);

// The rates an Opus stream is coded at; others are resampled to 48 kHz.
bool OpusTakesRate(int rate);
inline constexpr int OpusRate = 48000;

}  // namespace quorvel
