#pragma once
// A bounded hand-over of sample blocks from one thread to another. Either side may close it:
// the producer when it has no more, the consumer when it gives up; both then stop waiting.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace quorvel {

template <typename Block>
class TBlockQueue {
 public:
  explicit TBlockQueue(std::size_t capacity) : FCapacity(capacity) {}

  // False when the queue was closed before the block could be taken.
  bool Push(Block block) {
    std::unique_lock lock(FMutex);
    FNotFull.wait(lock, [&] { return FClosed || FBlocks.size() < FCapacity; });
    if (FClosed) {
      return false;
    }
    FBlocks.push_back(std::move(block));
    FNotEmpty.notify_one();
    return true;
  }

  // Empty once the queue is closed and drained.
  std::optional<Block> Pop() {
    std::unique_lock lock(FMutex);
    FNotEmpty.wait(lock, [&] { return FClosed || !FBlocks.empty(); });
    if (FBlocks.empty()) {
      return std::nullopt;
    }
    Block block = std::move(FBlocks.front());
    FBlocks.pop_front();
    FNotFull.notify_one();
    return block;
  }

  void Close() {
    std::lock_guard lock(FMutex);
    FClosed = true;
    FNotEmpty.notify_all();
    FNotFull.notify_all();
  }

 private:
  const std::size_t FCapacity;
  std::mutex FMutex;
  std::condition_variable FNotEmpty;
  std::condition_variable FNotFull;
  std::deque<Block> FBlocks;
  bool FClosed = false;
};

}  // namespace quorvel
