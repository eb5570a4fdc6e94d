#pragma once
// A broken expectation ends the run the way a crash does, so libFuzzer keeps the input.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void Finding(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("quorvel fuzz finding: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  std::abort();
}

inline void Require(bool condition, const char* what) {
  if (!condition) Finding("%s", what);
}

// With QUORVEL_FUZZ_TRACE set, each host step is printed: rerunning a finding shows its story.
inline bool Tracing() {
  static const bool tracing = std::getenv("QUORVEL_FUZZ_TRACE") != nullptr;
  return tracing;
}

inline void Trace(const char* format, ...) {
  if (!Tracing()) return;
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}
