#pragma once
// For the duration of one processing call: denormals flushed to zero (results and operands) and
// rounding to nearest, so that decaying feedback tails never slow the frame loop down and
// conversions round halves to even. x86 does it in MXCSR (flush-to-zero and denormals-are-zero),
// ARM64 in FPCR (its flush-to-zero bit covers both), with the same results. The caller's state
// is restored on leaving. Elsewhere only the rounding is set: results then differ from those
// builds in tails below the smallest normal single.
//
// Asked to, the scope also masks SSE's exceptions and clears their flags for the caller, leaving
// them so: what a plug-in format's masking does to MXCSR, here in the same read of MXCSR (a slow
// instruction) as the scope's own. Elsewhere that request changes nothing.
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#elif !defined(__aarch64__)
#include <cfenv>
#endif

// The masking alone, for a call that opens no scope.
inline void MaskSseExceptions() {
#if defined(__SSE2__)
  const std::uint32_t now = _mm_getcsr();
  const std::uint32_t masked = (now | 0x1F80) & ~std::uint32_t{0x003F};
  if (masked != now) _mm_setcsr(masked);
#endif
}

class TFloatControlScope {
 public:
#if defined(__SSE2__)
  static constexpr std::uint32_t FlushToZero = 0x8000;
  static constexpr std::uint32_t DenormalsAreZero = 0x0040;
  static constexpr std::uint32_t RoundingMask = 0x6000;

  static constexpr std::uint32_t ExceptionMasks = 0x1F80;
  static constexpr std::uint32_t ExceptionFlags = 0x003F;

  explicit TFloatControlScope(bool maskExceptions = false) {
    const std::uint32_t caller = _mm_getcsr();
    FSaved = maskExceptions ? (caller | ExceptionMasks) & ~ExceptionFlags : caller;
    _mm_setcsr((FSaved & ~RoundingMask) | FlushToZero | DenormalsAreZero);
  }
  ~TFloatControlScope() { _mm_setcsr(FSaved); }
#elif defined(__aarch64__)
  static constexpr std::uint64_t FlushToZero = 1u << 24;
  static constexpr std::uint64_t RoundingMask = 3u << 22;

  // FPCR holds no status, so what was there is there again unless the scope changed it.
  explicit TFloatControlScope(bool /*maskExceptions*/ = false) : FSaved(ReadFpcr()) {
    const std::uint64_t wanted = (FSaved & ~RoundingMask) | FlushToZero;
    FChanged = wanted != FSaved;
    if (FChanged) WriteFpcr(wanted);
  }
  ~TFloatControlScope() {
    if (FChanged) WriteFpcr(FSaved);
  }
#else
  explicit TFloatControlScope(bool /*maskExceptions*/ = false) : FSaved(std::fegetround()) {
    std::fesetround(FE_TONEAREST);
  }
  ~TFloatControlScope() { std::fesetround(FSaved); }
#endif
  TFloatControlScope(const TFloatControlScope&) = delete;
  TFloatControlScope& operator=(const TFloatControlScope&) = delete;

 private:
#if defined(__SSE2__)
  std::uint32_t FSaved;
#elif defined(__aarch64__)
  static std::uint64_t ReadFpcr() {
    std::uint64_t value;
    asm volatile("mrs %0, fpcr" : "=r"(value) : : "memory");
    return value;
  }
  static void WriteFpcr(std::uint64_t value) {
    asm volatile("msr fpcr, %0" : : "r"(value) : "memory");
  }
  std::uint64_t FSaved;
  bool FChanged;
#else
  int FSaved;
#endif
};
