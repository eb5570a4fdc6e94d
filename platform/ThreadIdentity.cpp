#include "platform/ThreadIdentity.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace platform {

std::uintptr_t CurrentThreadId() {
#if defined(_WIN32)
  // Read from the thread's own block; the C library's thread objects are not involved, so a thread
  // the host started itself gets no bookkeeping allocated for it.
  return static_cast<std::uintptr_t>(GetCurrentThreadId());
#else
  return static_cast<std::uintptr_t>(pthread_self());
#endif
}

}  // namespace platform
