// Outside Windows, descriptions are linked in as data and registered (FormResource.h); there are
// no native ones.
#include "platform/FormResource.h"

std::string_view FindNativeFormResource(std::string_view) { return {}; }
