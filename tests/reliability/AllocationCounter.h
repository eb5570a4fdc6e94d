#pragma once
// Heap accounting for the test executable: every allocation made through the C library or the
// C++ allocation functions, by this process and by the library it loads, is counted per thread,
// and the bytes of live blocks process-wide.
#include <cstdint>

namespace heapcount {

// Allocations made so far on the calling thread.
std::uint64_t ThreadAllocations();

// Bytes in blocks allocated and not yet freed, process-wide (as the allocator rounds them).
std::int64_t LiveBytes();

// Counts the allocations of the calling thread from construction on.
class TScope {
 public:
  TScope() : FStart(ThreadAllocations()) {}
  std::uint64_t Count() const { return ThreadAllocations() - FStart; }

 private:
  std::uint64_t FStart;
};

}  // namespace heapcount
