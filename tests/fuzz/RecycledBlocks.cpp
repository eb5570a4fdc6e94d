// Large array blocks kept for reuse within the fuzzer's process, under AddressSanitizer.
//
// The sanitizer maps every block above its largest size class (128 kB) afresh from the system and
// unmaps it when it leaves the quarantine. An effect's delay lines are one such block (512 kB),
// so every new effect took 128 page faults and the kernel's clearing of each page before the
// effect cleared its lines itself: most of the engine fuzzer's time. The linker routes the
// program's array new and delete through here (--wrap, see CMakeLists.txt). A large block freed
// with delete[] is kept, poisoned, and handed out again for an array of the same size, its pages
// already mapped; everything else goes to the sanitizer's own operators untouched.
//
// What the sanitizer would have caught still is: any access to a kept block is a report
// (use-after-poison) until it is handed out again, a second delete[] of it ends the run, and the
// object that held it (an effect) stays in the sanitizer's quarantine, so that a use of it after
// its free is reported before the block is reached through it. A block handed out again is
// filled as the sanitizer fills new memory (its malloc_fill_byte), so that an input never sees
// what an earlier one left there, and a run stays the same whatever ran before it. Only blocks
// that came from new[] here are kept, so a delete[] of anything else reaches the sanitizer, which
// reports the mismatch.
#include <sanitizer/asan_interface.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "tests/fuzz/Finding.h"

// The sanitizer's operators, which the wrapped names stand for.
extern "C" void* __real__Znam(std::size_t size);
extern "C" void __real__ZdaPv(void* p) noexcept;
extern "C" void __real__ZdaPvm(void* p, std::size_t size) noexcept;

namespace {

constexpr std::size_t SmallestKept = std::size_t{1} << 17;
// Blocks kept at most (4 MB of delay lines), and how many frees must follow a block's before it
// is handed out again. A block freed only just before is still in the processor's caches, and
// clearing it costs a fraction of clearing one freed a few effects earlier (the engine fuzzer ran
// two thirds as fast holding back 16 blocks as holding back 2).
constexpr std::size_t MaxKept = 8;
constexpr std::size_t HeldBack = 2;
// Large blocks handed out by new[] and not yet deleted that are tracked (a fuzzed host holds a
// few effects and their twins); past this many a block is left to the sanitizer alone.
constexpr std::size_t MaxLive = 64;
constexpr unsigned char FillByte = 0xbe;

struct TBlock {
  void* Data = nullptr;
  std::size_t Size = 0;
};

// A block handed out, by an address the leak checker does not take for a pointer to it: were the
// store to hold it plainly, a block the library leaked would count as reachable.
struct THandedOut {
  std::uintptr_t Hidden = 0;  // the address, inverted
  std::size_t Size = 0;
};
std::uintptr_t Hide(const void* p) { return ~reinterpret_cast<std::uintptr_t>(p); }

class TRecycledBlocks {
 public:
  void* Take(std::size_t size) {
    void* p = nullptr;
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      p = TakeKept(size);
    }
    if (p != nullptr) {
      __asan_unpoison_memory_region(p, size);
      std::memset(p, FillByte, size);
    } else {
      p = __real__Znam(size);
    }
    const std::lock_guard<std::mutex> lock(FMutex);
    Track(p, size);
    return p;
  }

  // Whether `p` was taken here; it is then kept (or, when the store is full, the oldest kept
  // block goes back to the sanitizer).
  bool Give(void* p) {
    TBlock evicted;
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      if (IsKept(p)) Finding("delete[] of a block already deleted");
      const std::size_t size = Untrack(p);
      if (size == 0) return false;
      __asan_poison_memory_region(p, size);
      if (FKeptCount == MaxKept) evicted = PopOldest();
      FKept[(FKeptStart + FKeptCount) % MaxKept] = {p, size};
      ++FKeptCount;
    }
    if (evicted.Data != nullptr) {
      __asan_unpoison_memory_region(evicted.Data, evicted.Size);
      __real__ZdaPv(evicted.Data);
    }
    return true;
  }

 private:
  void* TakeKept(std::size_t size) {
    // The oldest block of this size that at least HeldBack later frees have followed.
    for (std::size_t k = 0; k + HeldBack < FKeptCount; ++k) {
      TBlock& b = FKept[(FKeptStart + k) % MaxKept];
      if (b.Size != size) continue;
      void* p = b.Data;
      // Close the gap: the blocks older than this one move up by one.
      for (std::size_t j = k; j > 0; --j)
        FKept[(FKeptStart + j) % MaxKept] = FKept[(FKeptStart + j - 1) % MaxKept];
      FKeptStart = (FKeptStart + 1) % MaxKept;
      --FKeptCount;
      return p;
    }
    return nullptr;
  }
  TBlock PopOldest() {
    const TBlock b = FKept[FKeptStart];
    FKeptStart = (FKeptStart + 1) % MaxKept;
    --FKeptCount;
    return b;
  }
  bool IsKept(const void* p) const {
    for (std::size_t k = 0; k < FKeptCount; ++k)
      if (FKept[(FKeptStart + k) % MaxKept].Data == p) return true;
    return false;
  }
  void Track(const void* p, std::size_t size) {
    for (THandedOut& b : FLive)
      if (b.Size == 0) {
        b = {Hide(p), size};
        return;
      }
  }
  std::size_t Untrack(const void* p) {
    if (p == nullptr) return 0;
    for (THandedOut& b : FLive)
      if (b.Size != 0 && b.Hidden == Hide(p)) {
        const std::size_t size = b.Size;
        b = {};
        return size;
      }
    return 0;
  }

  std::mutex FMutex;
  std::array<TBlock, MaxKept> FKept{};  // oldest first, from FKeptStart
  std::size_t FKeptStart = 0, FKeptCount = 0;
  std::array<THandedOut, MaxLive> FLive{};
};

// Deletes may run until the very end of the process, after static destructors.
static_assert(std::is_trivially_destructible_v<TRecycledBlocks>);

TRecycledBlocks& Blocks() {
  static TRecycledBlocks blocks;
  return blocks;
}

}  // namespace

extern "C" void* __wrap__Znam(std::size_t size) {
  return size >= SmallestKept ? Blocks().Take(size) : __real__Znam(size);
}

extern "C" void __wrap__ZdaPv(void* p) noexcept {
  if (!Blocks().Give(p)) __real__ZdaPv(p);
}

extern "C" void __wrap__ZdaPvm(void* p, std::size_t size) noexcept {
  if (!Blocks().Give(p)) __real__ZdaPvm(p, size);
}
