// Outside Windows a form lives in the memory window system until a host hands it a window of
// another kind.
#include "platform/WindowBackend.h"

std::unique_ptr<TWindowBackend> CreateWindowBackend(TForm& form) {
  return CreateHeadlessBackend(form);
}
