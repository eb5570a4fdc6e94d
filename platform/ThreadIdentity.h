#pragma once
// The running thread as a number, cheap enough for an audio thread to ask: no system call, no
// allocation, no lock. No thread is 0.
#include <cstdint>

namespace platform {

std::uintptr_t CurrentThreadId();

}  // namespace platform
