#include "plugin/FloatingPointMask.h"

#include <atomic>

namespace fpu {
namespace {

constexpr std::uint16_t AllExceptionMasks = 0x3F;
constexpr std::uint32_t MxcsrExceptionMasks = 0x1F80;
constexpr std::uint32_t MxcsrExceptionFlags = 0x003F;

// Written at load and by every masking call; atomic because any host thread may mask.
std::atomic<std::uint16_t> defaultControlWord{0x037F};

void ClearPendingExceptions() { asm volatile("fnclex"); }

std::uint32_t ReadMxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

void WriteMxcsr(std::uint32_t value) { asm volatile("ldmxcsr %0" : : "m"(value)); }

// Float maths runs on SSE in both builds, so its exceptions are masked there as well.
void MaskSseExceptions() {
  WriteMxcsr((ReadMxcsr() | MxcsrExceptionMasks) & ~MxcsrExceptionFlags);
}

}  // namespace

void CaptureDefaultControlWord() {
  defaultControlWord.store(CurrentControlWord(), std::memory_order_relaxed);
}

void MaskExceptions() {
  const auto word =
      static_cast<std::uint16_t>(defaultControlWord.load(std::memory_order_relaxed) | AllExceptionMasks);
  defaultControlWord.store(word, std::memory_order_relaxed);
  ClearPendingExceptions();
  LoadControlWord(word);
  MaskSseExceptions();
}

std::uint16_t DefaultControlWord() { return defaultControlWord.load(std::memory_order_relaxed); }

std::uint16_t CurrentControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void LoadControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

}  // namespace fpu
