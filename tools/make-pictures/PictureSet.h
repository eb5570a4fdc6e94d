#pragma once
// Every picture of the editor but the face plate, made in one pass, plus the layered art that the
// face plate and the previews blend in.
#include <string>
#include <vector>

#include "ButtonArt.h"
#include "KnobArt.h"
#include "Layer.h"

struct PictureSet {
  KnobArt knob;
  ButtonArt button;
  Picture recess;      // the single-button recess
  Picture wideRecess;  // the recess of the four mode buttons
  Layer logo{0, 0};
  Layer screw{0, 0};
  // The pictures under the names of the image controls that show them.
  std::vector<NamedPicture> Files() const;
};

// The panel green that the knob's and logo's keyed edges are blended into: the darker greens of
// the panels they sit on, so that any mismatch reads as shadow rather than as a light fringe.
inline const art::Rgbf kPanelUnderlay{0, 96, 0};
// The brushed metal around the screws, about its mid shade.
inline const art::Rgbf kMetalUnderlay{196, 196, 196};

PictureSet MakePictureSet(const std::string& fontPath);
