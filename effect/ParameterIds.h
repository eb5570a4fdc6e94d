#pragma once
// The chorus parameters' indices and the channel modes, apart from the table so that the
// mappings can name them.
#include <cstdint>

enum TParamIndex : std::int32_t {
  piBassMode = 0,
  piCutoff = 1,
  piDelay = 2,
  piDepth = 3,
  piRate = 4,
  piFeedback = 5,
  piChannelMode = 6,
  piHiFi = 7,
  piMix = 8,
};

enum TChannelMode : std::uint8_t { cmMono = 0, cmStereo = 1, cmDual = 2, cmHaas = 3 };
