#pragma once
// A picture of the effect's editor with given settings, taken the way any host shows the
// editor: created in a (headless) parent window, connected to an effect object, repainted.
#include "host/ParameterSettings.h"
#include "host/PngWriter.h"
#include "host/QuorvelLibrary.h"

namespace quorvel {

// Throws std::runtime_error when the library has no editor to show in a headless window.
TPixels SnapshotEditor(const TQuorvelLibrary& library, const TParameterSettings& settings);

}  // namespace quorvel
