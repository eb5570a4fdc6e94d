// The lock entry points of the threads library, replaced in the executable (where the dynamic
// linker finds them first) by versions that count and then call the originals. They are visible
// by name (the project hides symbols by default), or the loaded library would bypass them.
#include "tests/reliability/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace {

thread_local std::uint64_t tLocks = 0;

// Resolved on first use without a guarded static: the guard itself may take a lock.
template <typename Function>
Function Original(std::atomic<Function>& slot, const char* name) {
  Function f = slot.load(std::memory_order_acquire);
  if (f == nullptr) {
    f = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    slot.store(f, std::memory_order_release);
  }
  return f;
}

using TMutexOp = int (*)(pthread_mutex_t*);
using TRwlockOp = int (*)(pthread_rwlock_t*);
std::atomic<TMutexOp> gMutexLock{nullptr}, gMutexTrylock{nullptr};
std::atomic<TRwlockOp> gReadLock{nullptr}, gWriteLock{nullptr};

}  // namespace

namespace lockcount {
std::uint64_t ThreadLocks() { return tLocks; }
}  // namespace lockcount

extern "C" {

[[gnu::visibility("default")]] int pthread_mutex_lock(pthread_mutex_t* m) {
  ++tLocks;
  return Original(gMutexLock, "pthread_mutex_lock")(m);
}

[[gnu::visibility("default")]] int pthread_mutex_trylock(pthread_mutex_t* m) {
  ++tLocks;
  return Original(gMutexTrylock, "pthread_mutex_trylock")(m);
}

[[gnu::visibility("default")]] int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  ++tLocks;
  return Original(gReadLock, "pthread_rwlock_rdlock")(l);
}

[[gnu::visibility("default")]] int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  ++tLocks;
  return Original(gWriteLock, "pthread_rwlock_wrlock")(l);
}

}  // extern "C"
