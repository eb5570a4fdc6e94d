#pragma once
// The container and sample format of a rendered file: the container from --type or OUT's
// extension (WAV for "-"), the samples as the input's or as --format asks, always stereo. Lossy
// containers (Ogg Vorbis, Opus, MP3) take their own codec.
#include <sndfile.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace quorvel {

// "pcm16", "pcm24", "pcm32", "float", "double" to a libsndfile subtype; throws TUsageError.
int SubtypeByName(std::string_view name);

// "wav", "aiff", "au", "caf", "flac", "ogg", "opus", "mp3", "w64", "rf64", "raw" to a libsndfile
// major format, with the codec for the lossy ones; throws TUsageError.
int ContainerByName(std::string_view name);

// Throws TUsageError when the name gives no container the host writes, or the container cannot
// hold the samples; so nothing is written for a name that would mislead.
SF_INFO OutputInfo(const std::filesystem::path& out, const SF_INFO& input,
                   std::optional<int> subtype, std::optional<int> container = std::nullopt);

}  // namespace quorvel
