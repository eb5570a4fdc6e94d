#pragma once
// A sheet that shows the pictures as the editor uses them (keyed over panel green or metal,
// buttons in their recesses, a knob with a shimmer frame and its dot) and as they are stored.
#include "PictureSet.h"

Picture MakePreview(const PictureSet& set);
