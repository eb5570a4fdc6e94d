/*
 * Turns a stored value into its unit and picks the decimals from its magnitude.
 */
#include "editor/KnobReadout.h"

#include <cmath>
#include <cstdio>

std::string KnobReadoutText(const TParamInfo& row, float stored) {
  const double user = row.ToUser(stored);
  int decimals = 0;
  // Zero has no logarithm, so it keeps 0 decimals; 11.2 has exponent 1 and gets one.
  if (row.Unit != "%" && user != 0) {
    decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(std::fabs(user)))));
  }
  char text[48];
  std::snprintf(text, sizeof text, "%.*f %.*s", decimals, user, static_cast<int>(row.Unit.size()),
                row.Unit.data());
  return text;
}
