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
