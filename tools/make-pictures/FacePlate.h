#pragma once
// The face plate: the kit's brushed metal and painted panels at the form's settings, with the
// bevel lines, screws, logo, label texts and the knobs' scale texts drawn over them.
#include "PictureSet.h"

Picture MakeFacePlate(const PictureSet& set);
