#include <gtest/gtest.h>

#include <string>

#include "platform/LruCache.h"

TEST(LruCache, DropsTheLeastRecentlyUsedBeyondItsCapacity)
{
    zplat::CLruCache<int, std::string> cache(3);
    for (int k : {1, 2, 3}) cache.Insert(k, std::to_string(k));
    ASSERT_NE(cache.Find(1), nullptr);  // 1 is now the most recent; 2 the least
    cache.Insert(4, "4");
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_FALSE(cache.Contains(2));
    for (int k : {1, 3, 4}) EXPECT_TRUE(cache.Contains(k)) << k;

    cache.Insert(3, "three");  // replacing refreshes too: 1 is now the least recent
    EXPECT_EQ(*cache.Find(3), "three");
    cache.SetCapacity(2);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_FALSE(cache.Contains(1));
    EXPECT_TRUE(cache.Contains(3) && cache.Contains(4));

    cache.Erase(3);
    EXPECT_EQ(cache.Find(3), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0u);
    cache.SetCapacity(0);  // never below one entry
    cache.Insert(5, "5");
    EXPECT_EQ(cache.Size(), 1u);
}
