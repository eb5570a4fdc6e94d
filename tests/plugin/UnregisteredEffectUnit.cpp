// An effect unit that forgets to register: the library built with it shows the guard.
#include "plugin/EffectRegistration.h"

void InitializeEffectUnit() {}
