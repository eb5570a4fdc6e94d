// The value store: what a store marks, what a take clears, and the slots it has.
#include <gtest/gtest.h>

#include "core/ParameterValues.h"

namespace {

TEST(ParameterValues, AStoreMarksItsSlotUntilTheChangesAreTaken) {
  TParameterValues values;
  values.Set(3, 0.25f);
  values.Set(15, 1.5f);  // stored as given
  EXPECT_EQ(values.Get(3), 0.25f);
  EXPECT_EQ(values.Get(15), 1.5f);
  EXPECT_EQ(values.Changes(), (1u << 3) | (1u << 15));
  EXPECT_EQ(values.TakeChanges(), (1u << 3) | (1u << 15));
  EXPECT_EQ(values.TakeChanges(), 0u);
  values.Set(3, 0.25f);  // the same value again is a change all the same
  EXPECT_EQ(values.TakeChanges(), 1u << 3);
}

TEST(ParameterValues, AnIndexOutsideTheSlotsStoresNothingAndReadsZero) {
  TParameterValues values;
  for (const int index : {-1, 16, 1000}) {
    values.Set(index, 0.5f);
    EXPECT_EQ(values.Get(index), 0.0f) << index;
  }
  EXPECT_EQ(values.Changes(), 0u);
}

}  // namespace
