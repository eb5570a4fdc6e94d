#pragma once
// The word mark on the title strip.
#include <string>

#include "Layer.h"

inline constexpr int kLogoWidth = 155;
inline constexpr int kLogoHeight = 39;

// Renders the word mark with the font file at fontPath; throws std::runtime_error if it cannot.
Layer MakeLogo(const std::string& fontPath);
