#pragma once
// For the duration of one processing call: denormals flushed to zero (results and operands) and
// rounding to nearest, so that decaying feedback tails never slow the frame loop down and
// conversions round halves to even. The caller's modes are restored on leaving. On x86 these are
// MXCSR's FTZ, DAZ and rounding bits; on ARM64 FPCR's FZ (which flushes operands and results
// alike) and RMode bits.
#include <cstdint>

#if defined(__aarch64__)

class TFlushToZeroScope {
 public:
  static constexpr std::uint64_t FlushToZero = std::uint64_t{1} << 24;
  static constexpr std::uint64_t RoundingMask = std::uint64_t{3} << 22;  // 0: to nearest

  TFlushToZeroScope() : FSaved(ReadFpcr()) { WriteFpcr((FSaved & ~RoundingMask) | FlushToZero); }
  ~TFlushToZeroScope() { WriteFpcr(FSaved); }
  TFlushToZeroScope(const TFlushToZeroScope&) = delete;
  TFlushToZeroScope& operator=(const TFlushToZeroScope&) = delete;

 private:
  static std::uint64_t ReadFpcr() {
    std::uint64_t value;
    asm volatile("mrs %0, fpcr" : "=r"(value));
    return value;
  }
  static void WriteFpcr(std::uint64_t value) { asm volatile("msr fpcr, %0" : : "r"(value) : "memory"); }

  std::uint64_t FSaved;
};

#else

#include <xmmintrin.h>

class TFlushToZeroScope {
 public:
  static constexpr unsigned FlushToZero = 0x8000;
  static constexpr unsigned DenormalsAreZero = 0x0040;
  static constexpr unsigned RoundingMask = 0x6000;  // 0: to nearest

  TFlushToZeroScope() : FSaved(_mm_getcsr()) {
    _mm_setcsr((FSaved & ~RoundingMask) | FlushToZero | DenormalsAreZero);
  }
  ~TFlushToZeroScope() { _mm_setcsr(FSaved); }
  TFlushToZeroScope(const TFlushToZeroScope&) = delete;
  TFlushToZeroScope& operator=(const TFlushToZeroScope&) = delete;

 private:
  unsigned FSaved;
};

#endif
