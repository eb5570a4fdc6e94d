#pragma once
// Reads and loads the x87 control word and MXCSR from the test side, to unmask exceptions
// before an export runs and to see what the export left behind.
#include <cstdint>

namespace testfpu {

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

}  // namespace testfpu
