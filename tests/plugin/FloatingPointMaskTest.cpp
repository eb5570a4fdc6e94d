// The masking step: default OR 0x3F, kept as the new default, loaded whatever the thread had.
#include <gtest/gtest.h>

#include "core/FloatingPointMask.h"
#include "tests/plugin/FpuState.h"

namespace {

using namespace testfpu;

#if defined(__i386__) || defined(__x86_64__)

TEST(FloatingPointMaskTest, MasksTheDefaultAndKeepsItWhateverTheThreadLoadedSince) {
  const TSavedFpuState saved;
  // A loading thread that rounds toward zero at single precision with everything unmasked.
  const auto loader = static_cast<std::uint16_t>((ControlWord() & ~0x0F3F) | 0x0C00);
  LoadControlWord(loader);
  fpu::CaptureDefaultControlWord();
  fpu::MaskExceptions();
  EXPECT_EQ(fpu::DefaultControlWord() & 0x0F3F, (loader | 0x3F) & 0x0F3F);
  EXPECT_EQ(ControlWord() & 0x0F3F, (loader | 0x3F) & 0x0F3F);

  // The host changes rounding and unmasks again; the next masking ignores that.
  LoadMxcsr(Mxcsr() & ~MxcsrExceptionMasks & ~MxcsrExceptionFlags);
  LoadControlWord(static_cast<std::uint16_t>(0x0240));
  fpu::MaskExceptions();
  EXPECT_EQ(ControlWord() & 0x0F3F, (loader | 0x3F) & 0x0F3F);
  EXPECT_EQ(Mxcsr() & MxcsrExceptionMasks, MxcsrExceptionMasks);
}

TEST(FloatingPointMaskTest, PendingExceptionsAreClearedBeforeLoading) {
  const TSavedFpuState saved;
  fpu::CaptureDefaultControlWord();
  // Raise an x87 zero-divide while masked; unmasking it later must not trap on a stale flag.
  volatile long double zero = 0.0L;
  volatile long double quotient = 1.0L / zero;
  (void)quotient;
  fpu::MaskExceptions();
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status));
  EXPECT_EQ(status & 0x3F, 0);
}

#elif defined(__aarch64__)

// No x87 unit: masking leaves every FPCR trap disabled, clears the pending flags, and the word
// reads back with all six masks.
TEST(FloatingPointMaskTest, MaskingLeavesNoTrapEnabledAndNoPendingFlag) {
  const TSavedFpuState saved;
  fpu::CaptureDefaultControlWord();
  volatile float zero = 0.0f;
  volatile float quotient = 1.0f / zero;  // raises the division-by-zero flag
  (void)quotient;
  ASSERT_NE(Fpsr() & FpsrCumulativeFlags, 0u);
  fpu::MaskExceptions();
  EXPECT_EQ(Fpsr() & FpsrCumulativeFlags, 0u);
  EXPECT_EQ(Fpcr() & FpcrTrapEnables, 0u);
  EXPECT_EQ(fpu::CurrentControlWord() & 0x3F, 0x3F);
  EXPECT_EQ(fpu::DefaultControlWord() & 0x3F, 0x3F);
}

#endif

}  // namespace
