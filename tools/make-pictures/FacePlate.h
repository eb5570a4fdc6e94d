#pragma once
// The face plate: the kit's brushed metal and painted panels at the stored form's settings, with
// the bevel lines, screws, logo, label texts and the knobs' scale texts drawn over them, each
// where the stored form description places it.
#include <string>

#include "PictureSet.h"

// Throws when the description does not load.
Picture MakeFacePlate(const PictureSet& set, const std::string& descriptionPath);
