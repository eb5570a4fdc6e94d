#include "core/FloatingPointMask.h"

#include <atomic>

namespace fpu {
namespace {

constexpr std::uint16_t AllExceptionMasks = 0x3F;

// Written at load and by every masking call; atomic because any host thread may mask.
std::atomic<std::uint16_t> defaultControlWord{0x037F};

#if defined(__i386__) || defined(__x86_64__)
constexpr std::uint32_t MxcsrExceptionMasks = 0x1F80;
constexpr std::uint32_t MxcsrExceptionFlags = 0x003F;
// What fnclex clears: the six exception flags, stack fault, error summary and busy.
constexpr std::uint16_t X87PendingBits = 0x80FF;

// Only when an exception flag is up: a clear of nothing costs as much as a serialising load.
void ClearPendingExceptions() {
  std::uint16_t status;
  asm volatile("fnstsw %0" : "=a"(status));  // into AX: a little faster than through memory
  if ((status & X87PendingBits) != 0) asm volatile("fnclex");
}

std::uint32_t ReadMxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

void WriteMxcsr(std::uint32_t value) { asm volatile("ldmxcsr %0" : : "m"(value)); }

// Float maths runs on SSE in both builds, so its exceptions are masked there as well.
// Loading MXCSR stalls the pipeline, so an unchanged value is not loaded again.
void MaskSseExceptions() {
  const std::uint32_t now = ReadMxcsr();
  const std::uint32_t masked = (now | MxcsrExceptionMasks) & ~MxcsrExceptionFlags;
  if (masked != now) WriteMxcsr(masked);
}

std::uint16_t ReadControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

// fldcw serialises; the word a thread already has is not loaded again.
void WriteControlWord(std::uint16_t word) {
  if (ReadControlWord() != word) asm volatile("fldcw %0" : : "m"(word));
}

#elif defined(__aarch64__)
// ARM64 has no x87 unit. The word keeps its x87 form; its six mask bits stand for FPCR's trap
// enables (a masked exception does not trap), and its other bits have nothing to steer.
constexpr std::uint64_t TrapEnables[6] = {
    1u << 8,   // invalid operation
    1u << 15,  // denormal input
    1u << 9,   // division by zero
    1u << 10,  // overflow
    1u << 11,  // underflow
    1u << 12,  // inexact
};
constexpr std::uint64_t CumulativeFlags = 0x9F;  // FPSR: IOC DZC OFC UFC IXC and IDC

std::uint64_t ReadFpcr() {
  std::uint64_t value;
  asm volatile("mrs %0, fpcr" : "=r"(value) : : "memory");
  return value;
}
void WriteFpcr(std::uint64_t value) { asm volatile("msr fpcr, %0" : : "r"(value) : "memory"); }

void ClearPendingExceptions() {
  std::uint64_t status;
  asm volatile("mrs %0, fpsr" : "=r"(status) : : "memory");
  if ((status & CumulativeFlags) == 0) return;
  status &= ~CumulativeFlags;
  asm volatile("msr fpsr, %0" : : "r"(status) : "memory");
}

void MaskSseExceptions() {}

std::uint16_t ReadControlWord() {
  const std::uint64_t fpcr = ReadFpcr();
  auto word = static_cast<std::uint16_t>(defaultControlWord.load(std::memory_order_relaxed) &
                                         ~AllExceptionMasks);
  for (int bit = 0; bit < 6; ++bit)
    if ((fpcr & TrapEnables[bit]) == 0) word |= static_cast<std::uint16_t>(1u << bit);
  return word;
}

void WriteControlWord(std::uint16_t word) {
  std::uint64_t fpcr = ReadFpcr();
  for (int bit = 0; bit < 6; ++bit) {
    if ((word & (1u << bit)) != 0)
      fpcr &= ~TrapEnables[bit];
    else
      fpcr |= TrapEnables[bit];
  }
  if (fpcr != ReadFpcr()) WriteFpcr(fpcr);
}

#else
#error "floating-point masking: no implementation for this processor"
#endif

}  // namespace

void CaptureDefaultControlWord() {
  defaultControlWord.store(CurrentControlWord(), std::memory_order_relaxed);
}

void MaskX87Exceptions() {
  const std::uint16_t old = defaultControlWord.load(std::memory_order_relaxed);
  const auto word = static_cast<std::uint16_t>(old | AllExceptionMasks);
  // Once masked the default stays so: no store for every call to the audio thread's cache line.
  if (word != old) defaultControlWord.store(word, std::memory_order_relaxed);
  ClearPendingExceptions();
  LoadControlWord(word);
}

void MaskExceptions() {
  MaskX87Exceptions();
  MaskSseExceptions();
}

std::uint16_t DefaultControlWord() { return defaultControlWord.load(std::memory_order_relaxed); }

std::uint16_t CurrentControlWord() { return ReadControlWord(); }

void LoadControlWord(std::uint16_t word) { WriteControlWord(word); }

}  // namespace fpu
