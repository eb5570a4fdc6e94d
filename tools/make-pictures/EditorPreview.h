#pragma once
// The editor as it looks in use, composed by the kit's own controls over the face plate: knobs at
// their default values, the bass-mode and mono LEDs lit, the buttons in their recesses.
#include "PictureSet.h"

Picture MakeEditorPreview(const PictureSet& set, const Picture& facePlate);
