/*
 * Keeps a stack of live traps behind one Xlib error handler: the first trap installs it, the last
 * one to end puts back the handler it found, and an error is counted by the innermost trap on its
 * connection.
 */
#include "platform/x11/X11ErrorTrap.h"

#include <vector>

namespace {

XErrorHandler gPrevious = nullptr;
std::vector<TX11ErrorTrap*> gTraps;  // innermost last

}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display) : FDisplay(display) {
  gTraps.push_back(this);
  if (gTraps.size() == 1) gPrevious = XSetErrorHandler(&OnError);
}

TX11ErrorTrap::~TX11ErrorTrap() {
  // Only a connection with requests still unanswered needs the round trip.
  if (NextRequest(FDisplay) - 1 != LastKnownRequestProcessed(FDisplay)) XSync(FDisplay, False);
  // Removes the last entry without looking for this one, so traps must end in reverse order of
  // creation.
  gTraps.pop_back();
  if (gTraps.empty()) XSetErrorHandler(gPrevious);
}

bool TX11ErrorTrap::Sync() {
  XSync(FDisplay, False);
  return FErrors == 0;
}

int TX11ErrorTrap::OnError(Display* display, XErrorEvent* error) {
  for (auto it = gTraps.rbegin(); it != gTraps.rend(); ++it) {
    if ((*it)->FDisplay == display) {
      ++(*it)->FErrors;
      return 0;
    }
  }
  return gPrevious ? gPrevious(display, error) : 0;
}
