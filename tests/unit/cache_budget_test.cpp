#include "platform/cache_budget.h"

#include <gtest/gtest.h>

#include <string>

namespace tolv::platform {
namespace {

TEST(CacheBudget, TakesWhatFitsAndNeverMoreThanItsLimit) {
  CacheBudget budget(100);
  EXPECT_TRUE(budget.take(60));
  EXPECT_TRUE(budget.take(40));
  EXPECT_EQ(budget.used(), 100u);
  // Spent: the caches under it start again.
  EXPECT_TRUE(budget.take(41));
  EXPECT_EQ(budget.used(), 41u);
  budget.give_back(41);
  EXPECT_EQ(budget.used(), 0u);
  EXPECT_FALSE(budget.take(101));
  EXPECT_EQ(budget.used(), 0u);
}

TEST(BoundedCache, KeysAndFailedAnswersCountAndTheCacheStaysUnderItsBudget) {
  // Room for a few entries only: keeping many answers with empty values
  // (lookups that found nothing) must not pass the budget.
  const std::size_t one = CacheBudget::entry_cost(8, sizeof(bool));
  CacheBudget budget(3 * one);
  BoundedCache<bool> cache(budget);
  for (int i = 0; i < 1000; ++i) {
    const std::string key = "nodir" + std::to_string(100 + i % 900);
    ASSERT_NE(cache.keep(key, false), nullptr) << key;
    EXPECT_LE(budget.used(), budget.limit());
    EXPECT_LE(cache.size(), 3u);
    ASSERT_NE(cache.find(key), nullptr);
    EXPECT_FALSE(*cache.find(key));
  }
}

TEST(BoundedCache, ReplaceChangesAKeptAnswerInPlaceAndKeepsAForgottenOne) {
  CacheBudget budget;
  BoundedCache<int> cache(budget);
  ASSERT_NE(cache.keep("d", 1), nullptr);
  const std::size_t used = budget.used();
  cache.replace("d", 2);
  EXPECT_EQ(*cache.find("d"), 2);
  EXPECT_EQ(budget.used(), used);
  cache.forget_all();
  cache.replace("d", 3);
  ASSERT_NE(cache.find("d"), nullptr);
  EXPECT_EQ(*cache.find("d"), 3);
  EXPECT_EQ(budget.used(), used);
}

TEST(BoundedCache, SharesOneBudgetAndGivesItBackWhenForgetting) {
  CacheBudget budget;
  {
    BoundedCache<int> first(budget);
    BoundedCache<std::string> second(budget);
    first.keep("a", 1);
    second.keep("b", std::string(1000, 'x'), 1000);
    EXPECT_GE(budget.used(), 1000u + 2 * CacheBudget::kEntryOverhead);
    // A key kept already keeps its answer and costs nothing more.
    const std::size_t used = budget.used();
    EXPECT_EQ(*first.keep("a", 2), 1);
    EXPECT_EQ(budget.used(), used);
    second.forget_all();
    EXPECT_EQ(second.find("b"), nullptr);
    EXPECT_EQ(*first.find("a"), 1);
  }
  EXPECT_EQ(budget.used(), 0u);
}

TEST(BoundedCache, AFullBudgetEmptiesEveryCacheUnderIt) {
  // Neither cache can crowd the other out: the one that finds the budget
  // spent has them both start again.
  CacheBudget budget(4 * CacheBudget::entry_cost(1, sizeof(int)));
  BoundedCache<int> answers(budget);
  BoundedCache<int> listings(budget);
  for (const char* key : {"a", "b", "c", "d"}) answers.keep(key, 1);
  ASSERT_NE(listings.keep("x", 2), nullptr);
  EXPECT_EQ(answers.size(), 0u);
  EXPECT_EQ(listings.size(), 1u);
  EXPECT_EQ(budget.used(), CacheBudget::entry_cost(1, sizeof(int)));
}

TEST(BoundedCache, AnAnswerLargerThanTheWholeBudgetIsNotKept) {
  CacheBudget budget(1000);
  BoundedCache<int> cache(budget);
  cache.keep("kept", 1);
  EXPECT_EQ(cache.keep("huge", 2, 2000), nullptr);
  EXPECT_EQ(cache.find("huge"), nullptr);
  EXPECT_NE(cache.find("kept"), nullptr);
}

}  // namespace
}  // namespace tolv::platform
