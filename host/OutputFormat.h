#pragma once
// The container and sample format of a rendered file: the container from OUT's extension (the
// input's for an unknown one), the samples as the input's or as --format asks, always stereo.
#include <sndfile.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace quorvel {

// "pcm16", "pcm24", "pcm32", "float", "double" to a libsndfile subtype; throws TUsageError.
int SubtypeByName(std::string_view name);

// Throws TUsageError when the container cannot hold the samples.
SF_INFO OutputInfo(const std::filesystem::path& out, const SF_INFO& input,
                   std::optional<int> subtype);

}  // namespace quorvel
