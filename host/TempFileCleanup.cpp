#include "host/TempFileCleanup.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>

namespace quorvel::tempfiles {
namespace {

// A fixed table the signal handler can walk without locks or allocation.
std::array<std::atomic<const char*>, 256> Slots{};

void RemoveAndExit(int signal) {
  for (auto& slot : Slots) {
    if (const char* path = slot.load()) {
      unlink(path);
    }
  }
  // Default action again, so the exit status tells the caller which signal ended us.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void InstallSignalCleanup() {
  static const bool installed = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
      std::signal(sig, RemoveAndExit);
    }
    return true;
  }();
  (void)installed;
}

int Remember(const char* path) {
  for (int i = 0; i < static_cast<int>(Slots.size()); ++i) {
    const char* expected = nullptr;
    if (Slots[i].compare_exchange_strong(expected, path)) {
      return i;
    }
  }
  return -1;  // table full: the file is still removed on ordinary failures
}

void Forget(int slot) {
  if (slot >= 0) {
    Slots[slot].store(nullptr);
  }
}

}  // namespace quorvel::tempfiles
