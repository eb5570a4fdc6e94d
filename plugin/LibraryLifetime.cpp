// The library's load and unload steps: masking first, then the effect unit's registration; at
// unload masking, the editor built only for measuring and the editors the host left open, then
// the registration's strings.
#include "plugin/EditorHosting.h"
#include "plugin/EffectRegistration.h"
#include "core/FloatingPointMask.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

void LoadLibrarySteps() {
  fpu::CaptureDefaultControlWord();
  fpu::MaskExceptions();
  hosting::State();  // built inside the load step, so it is destroyed only after the unload step
  InitializeEffectUnit();
}

void UnloadLibrarySteps(bool processEnding) {
  fpu::MaskExceptions();
  hosting::ReleasePrecreatedEditor(processEnding);
  hosting::ReleaseOpenEditors(processEnding);
  ReleaseRegistration();
}

}  // namespace

#if defined(_WIN32)

// The C runtime has constructed the library's static objects before this runs and destroys
// them after it returns from the detach.
// A detach with `reserved` set comes from process termination: other threads are gone and windows
// must not be touched, so the unload step leaves the measured editor to the system.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  try {
    if (reason == DLL_PROCESS_ATTACH) LoadLibrarySteps();
    if (reason == DLL_PROCESS_DETACH) UnloadLibrarySteps(reserved != nullptr);
  } catch (...) {
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
  }
  return TRUE;
}

#else

namespace {

// A static object rather than constructor attributes: the registration record, a function-local
// static first built inside this constructor, is then destroyed only after this destructor ran.
struct TLibraryLifetime {
  TLibraryLifetime() {
    try {
      LoadLibrarySteps();
    } catch (...) {
      // Left unregistered: the guard tells the host.
    }
  }
  ~TLibraryLifetime() { UnloadLibrarySteps(false); }
  TLibraryLifetime(const TLibraryLifetime&) = delete;
  TLibraryLifetime& operator=(const TLibraryLifetime&) = delete;
};

const TLibraryLifetime libraryLifetime;

}  // namespace

#endif
