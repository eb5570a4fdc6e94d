#pragma once
// What a knob's readout plate says: the stored value in its row's unit, as musicians read it
// ("120 Hz", "11.2 ms", "1.00 Hz", "25 %"): three significant figures, whole percentages.
#include <string>

#include "effect/ParameterTable.h"

std::string KnobReadoutText(const TParamInfo& row, float stored);
