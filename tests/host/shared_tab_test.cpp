/*
 * Checks the copy-on-write rules of SharedTab: a copy shares storage with its source until
 * Mutable, SetCount or ZeroCount is called on it, and the source keeps its values.
 */
#include "host/shared_tab.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(SharedTabTest, CopiesShareUntilOneWrites) {
  struct Write {
    const char* name;
    std::function<void(SharedTab<int>&)> apply;
    Tab<int> expected;
  };
  const Write writes[] = {
      {"entry", [](SharedTab<int>& t) { t.Mutable()[1] = 9; }, {1, 9, 3}},
      {"count", [](SharedTab<int>& t) { t.SetCount(2); }, {1, 2}},
      {"empty", [](SharedTab<int>& t) { t.ZeroCount(); }, {}},
  };
  for (const Write& w : writes) {
    const SharedTab<int> original = Tab<int>{1, 2, 3};
    SharedTab<int> copy = original;
    EXPECT_TRUE(copy.SharesStorageWith(original)) << w.name;
    w.apply(copy);
    EXPECT_FALSE(copy.SharesStorageWith(original)) << w.name;
    EXPECT_EQ(copy.tab(), w.expected) << w.name;
    EXPECT_EQ(original.tab(), (Tab<int>{1, 2, 3})) << w.name;
  }
}

// Two empty tables are equal yet share nothing, because there is no storage to share. Growing a
// copy fills it with zeros and leaves its source empty.
TEST(SharedTabTest, EmptyTablesHoldNoStorage) {
  const SharedTab<int> none, alsoNone = Tab<int>{};
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.Count(), 0);
  EXPECT_FALSE(none.SharesStorageWith(alsoNone));
  EXPECT_TRUE(none == alsoNone);
  SharedTab<int> grown = none;
  grown.SetCount(2);
  EXPECT_EQ(grown.tab(), (Tab<int>{0, 0}));
  EXPECT_TRUE(none.empty());
}

}  // namespace
