#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "render/CopyCache.h"

// The cache's keeping rules only count bytes, so copies without pixels do.
namespace {

using engine::CopyCache;
using engine::CopyKey;

constexpr size_t kMB = size_t(1) << 20;

CopyKey key(uint64_t serial, int w) {
    return CopyKey{serial, 0, 0, 100, 100, w, w, false, false};
}

void addUsed(CopyCache& cache, const CopyKey& k, size_t bytes) {
    cache.makeRoom(k.serial, bytes);
    cache.markUsed(cache.add(k, nullptr, nullptr, bytes));
}

TEST(CopyCacheTest, ATextureKeepsAFewLargeCopiesOrManySmallOnesDroppingTheLeastRecentlyUsed) {
    struct Case {
        const char* what;
        size_t bytes;     // each copy
        int copies;       // made before the next one
        bool keepsFirst;  // whether the first one made (then used again) survives
        bool keepsSecond;
    };
    const Case cases[] = {
        {"four large: the least recently used goes", 2 * kMB, 4, true, false},
        {"three large: room for a fourth", 2 * kMB, 3, true, true},
        {"small ones within their bytes stay", 64 * 1024, 20, true, true},
        {"thirty-two small ones are the most", 1024, 32, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyCache cache;
        for (int i = 0; i < c.copies; ++i) addUsed(cache, key(7, 10 + i), c.bytes);
        cache.markUsed(*cache.find(key(7, 10)));  // the first is used again, the second is now oldest
        addUsed(cache, key(7, 1000), c.bytes);
        EXPECT_EQ(cache.find(key(7, 10)) != nullptr, c.keepsFirst);
        EXPECT_EQ(cache.find(key(7, 11)) != nullptr, c.keepsSecond);
        EXPECT_NE(cache.find(key(7, 1000)), nullptr);
    }
}

TEST(CopyCacheTest, PastTheWholeBudgetTheOldestCopiesOfAnyTextureGo) {
    CopyCache cache;
    addUsed(cache, key(1, 10), 80 * kMB);
    addUsed(cache, key(2, 10), 80 * kMB);
    cache.markUsed(*cache.find(key(1, 10)));
    addUsed(cache, key(3, 10), 80 * kMB);  // 240 MB would pass the 192 MB budget
    EXPECT_NE(cache.find(key(1, 10)), nullptr);
    EXPECT_EQ(cache.find(key(2, 10)), nullptr);
    EXPECT_NE(cache.find(key(3, 10)), nullptr);
}

TEST(CopyCacheTest, ATextureThatGoesIsForgottenByEveryCache) {
    CopyCache a, b;
    addUsed(a, key(5, 10), kMB);
    addUsed(a, key(5, 20), kMB);
    addUsed(b, key(5, 10), kMB);
    addUsed(b, key(6, 10), kMB);
    {
        CopyCache gone;  // a cache that went hears nothing
        addUsed(gone, key(5, 10), kMB);
    }
    CopyCache::forgetEverywhere(5);
    EXPECT_EQ(a.find(key(5, 10)), nullptr);
    EXPECT_EQ(a.find(key(5, 20)), nullptr);
    EXPECT_EQ(b.find(key(5, 10)), nullptr);
    EXPECT_NE(b.find(key(6, 10)), nullptr);
}

}  // namespace
