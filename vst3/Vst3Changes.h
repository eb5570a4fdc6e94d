#pragma once
// The host's parameter changes of one process call as the core's stream takes them: the host
// gives one queue per parameter, each with its points in the order of their frames; they are
// merged into one list in frame order (at the same frame, in the order of the queues), and a
// program change becomes its preset's nine values at its frame. A fixed list and no allocation:
// a call with more points than the list holds is taken in turns.
#include <travesty/audio_processor.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/PlanarStream.h"

class TVst3Changes {
 public:
  static constexpr std::size_t Capacity = 1024;
  // Queues beyond these many of the known parameters are passed over (a host sends one for each
  // parameter that changed, so at most eleven).
  static constexpr std::size_t MaxQueues = 32;

  // The queues of a process call (null for none); queues of unknown ids are passed over.
  void Start(v3_param_changes** changes);
  // The next changes in frame order, frames counted from the call's block start, as many as the
  // list holds; empty once all are taken. The caller may rebase their frames.
  std::span<TTimedChange> Next();
  // The frame of the first point not yet taken; nullopt once all are.
  std::optional<std::int32_t> NextFrame() const;

 private:
  struct TCursor {
    v3_param_value_queue** Queue;
    v3_param_id Id;
    std::int32_t Count;
    std::int32_t Next;  // the point read into Offset and Value
    std::int32_t Offset;
    double Value;
  };
  // Reads the cursor's next readable point; false when it has none left.
  static bool Advance(TCursor& cursor);
  // The cursor whose point comes first; nullptr when all are done.
  TCursor* First();
  const TCursor* First() const;

  std::array<TCursor, MaxQueues> FCursors{};
  std::size_t FCursorCount = 0;
  std::array<TTimedChange, Capacity> FChanges{};
};
