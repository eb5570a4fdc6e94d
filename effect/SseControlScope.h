#pragma once
// For the duration of one processing call: SSE denormals flushed to zero (results and operands)
// and rounding to nearest, so that decaying feedback tails never slow the frame loop down and
// conversions round halves to even. The caller's MXCSR is restored on leaving.
#include <xmmintrin.h>

class TSseControlScope {
 public:
  static constexpr unsigned FlushToZero = 0x8000;
  static constexpr unsigned DenormalsAreZero = 0x0040;
  static constexpr unsigned RoundingMask = 0x6000;

  TSseControlScope() : FSaved(_mm_getcsr()) {
    _mm_setcsr((FSaved & ~RoundingMask) | FlushToZero | DenormalsAreZero);
  }
  ~TSseControlScope() { _mm_setcsr(FSaved); }
  TSseControlScope(const TSseControlScope&) = delete;
  TSseControlScope& operator=(const TSseControlScope&) = delete;

 private:
  unsigned FSaved;
};
