#pragma once
// The editor as it looks in use: the stored form description loaded by the platform's loader
// with the generated pictures packed in, then set up as the form's creation handler does (the
// decoration hidden, the knobs' label lists emptied, the bass-mode and mono LEDs lit, the knobs
// at the parameters' defaults), and composed by the kit's own controls.
#include <string>
#include <vector>

#include "Picture.h"

// Throws the loader's error when the description does not load.
Picture MakeEditorPreview(const std::string& descriptionPath,
                          const std::vector<NamedPicture>& pictures);
