#pragma once
// The one-line account of a finished render.
#include <filesystem>
#include <string>

#include "host/Renderer.h"

namespace quorvel {

std::string DescribeRender(const std::filesystem::path& in, const std::filesystem::path& out,
                           const TRenderStats& stats);
std::string Decibels(double peak);  // "-6.0 dBFS"

}  // namespace quorvel
