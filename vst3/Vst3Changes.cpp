/*
 * Merges the host's queues of parameter points into one list in frame order. Start sets a cursor
 * on the first readable point of each known queue; Next repeatedly takes the cursor with the
 * earliest point, writes its change into FChanges and moves it on with Advance. The cursors hold
 * the host's own queue pointers, so they serve only within the process call they were started for,
 * and the span from Next only until Next is called again.
 */
#include "vst3/Vst3Changes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Presets.h"
#include "vst3/Vst3Object.h"
#include "vst3/Vst3Parameters.h"

namespace {

constexpr std::size_t MostPerPoint = QuorvelParamCount;  // a program change's nine

}  // namespace

bool TVst3Changes::Advance(TCursor& cursor) {
  auto& queue = vst3::Calls<v3_param_value_queue>(cursor.Queue);
  while (++cursor.Next < cursor.Count) {
    std::int32_t offset = 0;
    double value = 0;
    if (queue.get_point(cursor.Queue, cursor.Next, &offset, &value) == V3_OK) {
      // A negative offset counts as frame 0, which also lets Next cast it to unsigned.
      cursor.Offset = std::max(offset, 0);
      cursor.Value = value;
      return true;
    }
  }
  return false;
}

void TVst3Changes::Start(v3_param_changes** changes) {
  FCursorCount = 0;
  if (changes == nullptr) return;
  auto& list = vst3::Calls<v3_param_changes>(changes);
  const std::int32_t count = list.get_param_count(changes);
  for (std::int32_t i = 0; i < count && FCursorCount < MaxQueues; ++i) {
    v3_param_value_queue** queue = list.get_param_data(changes, i);
    if (queue == nullptr) continue;
    auto& points = vst3::Calls<v3_param_value_queue>(queue);
    TCursor cursor{queue, points.get_param_id(queue), points.get_point_count(queue), -1, 0, 0};
    if (!vst3params::Known(cursor.Id) || !Advance(cursor)) continue;
    FCursors[FCursorCount++] = cursor;
  }
}

const TVst3Changes::TCursor* TVst3Changes::First() const {
  const TCursor* first = nullptr;
  for (std::size_t i = 0; i < FCursorCount; ++i) {
    const TCursor& c = FCursors[i];
    if (c.Next < c.Count && (first == nullptr || c.Offset < first->Offset)) first = &c;
  }
  return first;
}

TVst3Changes::TCursor* TVst3Changes::First() {
  return const_cast<TCursor*>(std::as_const(*this).First());
}

std::optional<std::int32_t> TVst3Changes::NextFrame() const {
  const TCursor* first = First();
  return first != nullptr ? std::optional(first->Offset) : std::nullopt;
}

std::span<TTimedChange> TVst3Changes::Next() {
  std::size_t count = 0;
  // Goes on only while a whole program change still fits: at 1015 changes nine more make 1024, at
  // 1016 the turn ends.
  while (count + MostPerPoint <= FChanges.size()) {
    TCursor* cursor = First();
    if (cursor == nullptr) break;
    const auto frame = static_cast<std::uint32_t>(cursor->Offset);
    if (cursor->Id == vst3params::ProgramId) {
      // NaN names no program: the point is dropped, yet Advance below still moves past it.
      if (!std::isnan(cursor->Value)) {
        const auto values = Presets()[vst3params::ProgramOf(cursor->Value)].StoredValues();
        for (int i = 0; i < QuorvelParamCount; ++i) {
          FChanges[count++] = {frame, i, values[std::size_t(i)]};
        }
      }
    } else if (const auto change = vst3params::ChangeOf(cursor->Id, frame, cursor->Value)) {
      FChanges[count++] = *change;
    }
    Advance(*cursor);
  }
  return std::span(FChanges).first(count);
}
