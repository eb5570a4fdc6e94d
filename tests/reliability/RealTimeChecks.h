#pragma once
// What a host's audio thread may ask of a plug-in, checked on this thread: no allocation and no
// lock (the counting hooks), and no system call (a child in strict seccomp mode).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "tests/reliability/AllocationCounter.h"
#include "tests/reliability/LockCounter.h"
#include "tests/support/StrictChild.h"

namespace reliability {

using testsupport::MakesNoSystemCall;

// The allocations that `work` makes on this thread: making an instance must show some, or zero
// counts elsewhere prove nothing.
inline std::uint64_t AllocationsIn(const std::function<void()>& work) {
  const heapcount::TScope heap;
  work();
  return heap.Count();
}

inline testing::AssertionResult AllocatesNothingAndTakesNoLock(const std::function<void()>& work) {
  const heapcount::TScope heap;
  const lockcount::TScope locks;
  work();
  const std::uint64_t allocations = heap.Count(), taken = locks.Count();
  if (allocations == 0 && taken == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << allocations << " allocations, " << taken << " locks";
}

// Rounds from `first` up to `end`, each through every rig.
template <class TRigs>
void Rounds(const TRigs& rigs, int first, int end) {
  for (int round = first; round < end; ++round) {
    for (const auto& rig : rigs) rig->Round(round);
  }
}

// Round 0 outside strict mode, then rounds 1 to 19 where every system call is fatal.
template <class TRigs>
testing::AssertionResult RoundsMakeNoSystemCall(const TRigs& rigs, std::string_view what) {
  return MakesNoSystemCall([&] { Rounds(rigs, 0, 1); },
                           [&] {
                             Rounds(rigs, 1, 20);
                             return true;
                           },
                           what);
}

}  // namespace reliability
