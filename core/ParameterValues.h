#pragma once
// The one copy of an effect's parameter values: sixteen 0..1 slots (the chorus uses the first
// nine), each stored as given, and a bit per slot that says it changed since the last time the
// engine took the changes. Any thread may store while another takes: every slot and the bits are
// atomics, and a store publishes its bit after its value, so whoever takes a bit reads the value
// that set it or a later one.
#include <array>
#include <atomic>
#include <cstdint>

class TParameterValues {
 public:
  static constexpr int SlotCount = 16;

  static constexpr bool ValidIndex(std::int32_t index) { return index >= 0 && index < SlotCount; }

  // The value as stored; 0 for an index outside the slots.
  float Get(std::int32_t index) const {
    return ValidIndex(index) ? FSlots[Slot(index)].load(std::memory_order_relaxed) : 0.0f;
  }
  // Stores and marks the slot changed; an index outside the slots stores nothing.
  void Set(std::int32_t index, float value) {
    if (!ValidIndex(index)) return;
    FSlots[Slot(index)].store(value, std::memory_order_relaxed);
    FChanged.fetch_or(1u << index, std::memory_order_release);
  }
  // Every slot changed since the last take, one bit each; the bits are cleared.
  std::uint32_t TakeChanges() { return FChanged.exchange(0, std::memory_order_acquire); }
  std::uint32_t Changes() const { return FChanged.load(std::memory_order_acquire); }

 private:
  static std::size_t Slot(std::int32_t index) { return static_cast<std::size_t>(index); }

  std::array<std::atomic<float>, SlotCount> FSlots{};
  std::atomic<std::uint32_t> FChanged{0};
  static_assert(SlotCount <= 32, "one bit per slot");
};
