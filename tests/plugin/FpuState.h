#pragma once
// Reads and loads the floating-point control registers from the test side, to unmask exceptions
// or change modes before the library runs and to see what it left behind: the x87 control word
// and MXCSR on x86, FPCR on ARM64. FloatModes and CallerModes are the same for both: the register
// that holds the rounding and flush-to-zero modes of float maths, and modes a caller may have.
#include <cstdint>

namespace testfpu {

#if defined(__i386__) || defined(__x86_64__)

inline std::uint16_t ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

// Pending exceptions are cleared first, so that unmasking does not trap at once.
inline void LoadControlWord(std::uint16_t word) {
  asm volatile("fnclex\n\tfldcw %0" : : "m"(word));
}

inline std::uint32_t Mxcsr() {
  std::uint32_t value;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}

inline void LoadMxcsr(std::uint32_t value) { asm volatile("ldmxcsr %0" : : "m"(value)); }

constexpr std::uint16_t X87ExceptionMasks = 0x3F;
constexpr std::uint16_t X87PrecisionAndRounding = 0x0F00;
constexpr std::uint32_t MxcsrExceptionMasks = 0x1F80;
constexpr std::uint32_t MxcsrExceptionFlags = 0x3F;

// Puts both control registers back when a test ends, whatever it loaded.
class TSavedFpuState {
 public:
  TSavedFpuState() : FControlWord(ControlWord()), FMxcsr(Mxcsr()) {}
  ~TSavedFpuState() {
    LoadControlWord(FControlWord);
    LoadMxcsr(FMxcsr & ~MxcsrExceptionFlags);
  }
  TSavedFpuState(const TSavedFpuState&) = delete;
  TSavedFpuState& operator=(const TSavedFpuState&) = delete;

 private:
  std::uint16_t FControlWord;
  std::uint32_t FMxcsr;
};

using TFloatModes = std::uint32_t;
inline TFloatModes FloatModes() { return Mxcsr(); }
inline void LoadFloatModes(TFloatModes modes) { LoadMxcsr(modes); }
// The bits a calculation sets, which are no modes.
constexpr TFloatModes FloatModeFlags = MxcsrExceptionFlags;
// Exceptions masked, no flushing; rounding to nearest, toward zero, down.
constexpr TFloatModes CallerModes[] = {0x1F80, 0x1F80 | 0x6000, 0x1F80 | 0x2000};

#elif defined(__aarch64__)

inline std::uint64_t Fpcr() {
  std::uint64_t value;
  asm volatile("mrs %0, fpcr" : "=r"(value) : : "memory");
  return value;
}
inline void LoadFpcr(std::uint64_t value) {
  asm volatile("msr fpcr, %0" : : "r"(value) : "memory");
}
inline std::uint64_t Fpsr() {
  std::uint64_t value;
  asm volatile("mrs %0, fpsr" : "=r"(value) : : "memory");
  return value;
}

// FPCR's trap enables (IOE DZE OFE UFE IXE IDE) and FPSR's cumulative flags.
constexpr std::uint64_t FpcrTrapEnables = 0x9F00;
constexpr std::uint64_t FpsrCumulativeFlags = 0x9F;

// Puts FPCR back when a test ends, whatever it loaded.
class TSavedFpuState {
 public:
  TSavedFpuState() : FFpcr(Fpcr()) {}
  ~TSavedFpuState() { LoadFpcr(FFpcr); }
  TSavedFpuState(const TSavedFpuState&) = delete;
  TSavedFpuState& operator=(const TSavedFpuState&) = delete;

 private:
  std::uint64_t FFpcr;
};

using TFloatModes = std::uint64_t;
inline TFloatModes FloatModes() { return Fpcr(); }
inline void LoadFloatModes(TFloatModes modes) { LoadFpcr(modes); }
// The flags are in FPSR.
constexpr TFloatModes FloatModeFlags = 0;
// No flushing; rounding to nearest, toward zero, down (toward minus infinity).
constexpr TFloatModes CallerModes[] = {0, 3u << 22, 2u << 22};

#endif

}  // namespace testfpu
