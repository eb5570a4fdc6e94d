/*
 * Runs the separate art makers once each and gathers their results, then lists them as named
 * pictures ready for writing. The logo and screw stay layers in the set, and are flattened against
 * their underlay colours only when the list is made.
 */
#include "PictureSet.h"

#include "LogoArt.h"
#include "RecessArt.h"
#include "ScrewArt.h"

PictureSet MakePictureSet(const std::string& fontPath) {
  PictureSet set;
  set.knob = MakeKnobArt(kPanelUnderlay);
  set.button = MakeButtonArt();
  set.recess = MakeRecess(44, 51);
  // Three more buttons at the preview's 39-pixel spacing: 44 + 3 * 39 = 161.
  set.wideRecess = MakeRecess(161, 51);
  set.logo = MakeLogo(fontPath);
  set.screw = MakeScrew();
  return set;
}

std::vector<NamedPicture> PictureSet::Files() const {
  // Flattened once, then copied under four names.
  const Picture screwPicture = screw.Keyed(kMetalUnderlay);
  return {
      {"iKnob", knob.knob},
      {"iKnobDisabled", knob.disabled},
      {"InnerDot", knob.dot},
      {"IShimmer1", knob.shimmer[0]},
      {"IShimmer2", knob.shimmer[1]},
      {"IShimmer3", knob.shimmer[2]},
      {"IShimmer4", knob.shimmer[3]},
      {"iUpOff", button.upOff[0]},
      {"IUpOff2", button.upOff[1]},
      {"IUpOff3", button.upOff[2]},
      {"IUpOff4", button.upOff[3]},
      {"iDownOff", button.downOff},
      {"iUpOn", button.upOn},
      {"iDownOn", button.downOn},
      {"iBassModeButtonHole", recess},
      {"iLoFiButtonHole", recess},
      {"i4ButtonHole", wideRecess},
      {"LogoImage", logo.Keyed(kPanelUnderlay)},
      {"imageScrew1", screwPicture},
      {"imageScrew2", screwPicture},
      {"imageScrew3", screwPicture},
      {"imageScrew4", screwPicture},
  };
}
