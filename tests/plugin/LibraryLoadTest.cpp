// Loading the library masks floating-point exceptions on the loading thread and takes that
// thread's control word as the library's default.
#include <gtest/gtest.h>

#include "hostlib/HostExports.h"
#include "tests/plugin/FpuState.h"

namespace {

using namespace testfpu;

// The x87 control word is x86's; ARM64's masking is covered in FloatingPointMaskTest.
#if defined(__i386__) || defined(__x86_64__)

TEST(LibraryLoadTest, LoadingMasksAndTheLoadersRoundingStaysTheDefault) {
  const TSavedFpuState saved;
  const std::uint16_t original = ControlWord();
  // The loading thread rounds toward zero and has every exception unmasked.
  const auto loader = static_cast<std::uint16_t>((original & ~X87ExceptionMasks) | 0x0C00);
  LoadMxcsr(Mxcsr() & ~MxcsrExceptionMasks & ~MxcsrExceptionFlags);
  LoadControlWord(loader);
  const TLoadedLibrary library(QUORVEL_LIBRARY_PATH);
  const std::uint16_t afterLoad = ControlWord();
  const std::uint32_t mxcsrAfterLoad = Mxcsr();
  LoadControlWord(original);
  EXPECT_EQ(afterLoad & 0x0F3F, (loader | X87ExceptionMasks) & 0x0F3F);
  EXPECT_EQ(mxcsrAfterLoad & MxcsrExceptionMasks, MxcsrExceptionMasks);

  // A parameter export puts the loader's rounding back, not whatever the host has since.
  const THostExports x(library);
  void* effect = x.CreateEffect();
  LoadControlWord(original);
  x.SetParameter(effect, 0, 1.0f);
  EXPECT_EQ(ControlWord() & 0x0F3F, (loader | X87ExceptionMasks) & 0x0F3F);
  LoadControlWord(original);
  x.FreeEffect(effect);
}

#endif

}  // namespace
