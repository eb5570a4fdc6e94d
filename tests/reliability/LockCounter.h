#pragma once
// Counts, per thread, the mutex and reader-writer lock acquisitions made through the threads
// library by this process and by the library it loads.
#include <cstdint>

namespace lockcount {

std::uint64_t ThreadLocks();

class TScope {
 public:
  TScope() : FStart(ThreadLocks()) {}
  std::uint64_t Count() const { return ThreadLocks() - FStart; }

 private:
  std::uint64_t FStart;
};

}  // namespace lockcount
