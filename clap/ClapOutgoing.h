#pragma once
// What the editor tells the host, on its way from the main thread to the next process or flush
// call, which alone may send events: a parameter's new value and the begin and end of a gesture.
// One writer (the main thread) and one reader at a time (process and flush never run at once), a
// fixed ring, no lock and no allocation. A full ring drops the value, never a gesture's end: the
// value reaches the host anyway with the next change or flush of that parameter's gesture end.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

struct TOutgoing {
  enum class TKind : std::uint8_t { Value, GestureBegin, GestureEnd };
  TKind Kind;
  std::uint32_t Param;
  double Value;  // for a value: in the unit the host sees
};

class TOutgoingRing {
 public:
  static constexpr std::uint32_t Capacity = 256;

  // False when full.
  bool Push(const TOutgoing& event) {
    const std::uint32_t head = FHead.load(std::memory_order_relaxed);
    if (head - FTail.load(std::memory_order_acquire) == Capacity) return false;
    FEvents[head % Capacity] = event;
    FHead.store(head + 1, std::memory_order_release);
    return true;
  }
  std::optional<TOutgoing> Peek() const {
    const std::uint32_t tail = FTail.load(std::memory_order_relaxed);
    if (tail == FHead.load(std::memory_order_acquire)) return std::nullopt;
    return FEvents[tail % Capacity];
  }
  void Pop() { FTail.store(FTail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

 private:
  std::array<TOutgoing, Capacity> FEvents{};
  std::atomic<std::uint32_t> FHead{0}, FTail{0};
};
