// The counting hooks. Without a sanitizer the C library's allocation functions are replaced, so
// that malloc from any code counts (operator new of the C++ runtime ends up there too). A
// sanitizer brings its own allocator and C entry points; there the C++ allocation functions are
// replaced instead, which is where all of the library's allocations go. Every hook is visible by
// name (the project hides symbols by default), or the loaded library would bypass it.
#include "tests/reliability/AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORVEL_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUORVEL_SANITIZED_HEAP 1
#endif
#endif

namespace {

// Trivial thread-locals of the executable itself live in its static TLS block: reading them
// never allocates, so the hooks cannot recurse.
thread_local std::uint64_t tAllocations = 0;
std::atomic<std::int64_t> gLiveBytes{0};

void Allocated(void* p) {
  if (p == nullptr) return;
  ++tAllocations;
  gLiveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

void Freeing(void* p) {
  if (p == nullptr) return;
  gLiveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace

namespace heapcount {
std::uint64_t ThreadAllocations() { return tAllocations; }
std::int64_t LiveBytes() { return gLiveBytes.load(std::memory_order_relaxed); }
}  // namespace heapcount

#if !defined(QUORVEL_SANITIZED_HEAP)

extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* p);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

[[gnu::visibility("default")]] void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  Allocated(p);
  return p;
}

[[gnu::visibility("default")]] void free(void* p) {
  Freeing(p);
  __libc_free(p);
}

[[gnu::visibility("default")]] void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  Allocated(p);
  return p;
}

[[gnu::visibility("default")]] void* realloc(void* p, std::size_t size) {
  const auto before = static_cast<std::int64_t>(p != nullptr ? malloc_usable_size(p) : 0);
  void* q = __libc_realloc(p, size);
  if (q != nullptr) {
    ++tAllocations;
    gLiveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(q)) - before,
                         std::memory_order_relaxed);
  } else if (size == 0) {
    gLiveBytes.fetch_sub(before, std::memory_order_relaxed);  // realloc(p, 0) freed p
  }
  return q;
}

[[gnu::visibility("default")]] void* memalign(std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  Allocated(p);
  return p;
}

[[gnu::visibility("default")]] void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}

[[gnu::visibility("default")]] int posix_memalign(void** out, std::size_t alignment,
                                                  std::size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}  // extern "C"

#else

namespace {
void* CountedNew(std::size_t size, std::size_t alignment = 0) {
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size == 0 ? 1 : size);
  Allocated(p);
  return p;
}
void CountedDelete(void* p) {
  Freeing(p);
  std::free(p);
}
void* OrThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
}  // namespace

[[gnu::visibility("default")]] void* operator new(std::size_t n) { return OrThrow(CountedNew(n)); }
[[gnu::visibility("default")]] void* operator new[](std::size_t n) {
  return OrThrow(CountedNew(n));
}
[[gnu::visibility("default")]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return CountedNew(n);
}
[[gnu::visibility("default")]] void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return CountedNew(n);
}
[[gnu::visibility("default")]] void* operator new(std::size_t n, std::align_val_t a) {
  return OrThrow(CountedNew(n, static_cast<std::size_t>(a)));
}
[[gnu::visibility("default")]] void* operator new[](std::size_t n, std::align_val_t a) {
  return OrThrow(CountedNew(n, static_cast<std::size_t>(a)));
}
[[gnu::visibility("default")]] void operator delete(void* p) noexcept { CountedDelete(p); }
[[gnu::visibility("default")]] void operator delete[](void* p) noexcept { CountedDelete(p); }
[[gnu::visibility("default")]] void operator delete(void* p, std::size_t) noexcept {
  CountedDelete(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p, std::size_t) noexcept {
  CountedDelete(p);
}
[[gnu::visibility("default")]] void operator delete(void* p, std::align_val_t) noexcept {
  CountedDelete(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p, std::align_val_t) noexcept {
  CountedDelete(p);
}
[[gnu::visibility("default")]] void operator delete(void* p, std::size_t,
                                                    std::align_val_t) noexcept {
  CountedDelete(p);
}
[[gnu::visibility("default")]] void operator delete[](void* p, std::size_t,
                                                      std::align_val_t) noexcept {
  CountedDelete(p);
}

#endif
