#pragma once
// The library's floating-point exception masking: the x87 control word of the loading thread,
// OR 0x3F, kept as the new default and loaded into the calling thread. On x86 the same exceptions
// are masked in MXCSR too, where float maths actually runs; on ARM64, which has no x87 unit, the
// word's mask bits stand for FPCR's trap enables.
#include <cstdint>

namespace fpu {

// Captures the calling thread's control word as the library's default (the load step does this).
void CaptureDefaultControlWord();

// Default | 0x3F becomes the new default; pending exceptions are cleared and it is loaded.
void MaskExceptions();
// The same, but MXCSR is left to the caller, which masks it in a read of its own: the engine's
// Process does (TSseExceptions::Masked), reading MXCSR once instead of twice. On ARM64, where
// nothing is SSE's, the same as MaskExceptions.
void MaskX87Exceptions();

std::uint16_t DefaultControlWord();
std::uint16_t CurrentControlWord();
void LoadControlWord(std::uint16_t word);  // for tests: unmask to prove masking happens

}  // namespace fpu
