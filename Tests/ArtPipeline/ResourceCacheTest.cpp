// The owning name cache: both path spellings find one item, replacing deletes, and the reverse
// lookup knows only its own items.
#include "ArtPipeline/ResourceCache.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() { ++*m_deaths; }
    int* m_deaths;
};

TEST(ResourceCacheTest, FindsBothSpellingsAndOwnsItsItems) {
    int deaths = 0;
    {
        ResourceCache<Counted> cache;
        Counted* first = cache.Store("Assets\\Textures\\Floor.png", std::make_unique<Counted>(&deaths));
        EXPECT_EQ(cache.Find("Assets/Textures/Floor.png"), first);
        EXPECT_EQ(cache.Find("Assets\\Textures\\Floor.png"), first);
        EXPECT_EQ(cache.NameOf(first), "Assets/Textures/Floor.png");
        Counted outside(&deaths);
        EXPECT_EQ(cache.NameOf(&outside), "");
        EXPECT_EQ(cache.Find("Assets/Textures/Wall.png"), nullptr);
        // Storing under a stored name deletes the earlier item.
        cache.Store("Assets/Textures/Floor.png", std::make_unique<Counted>(&deaths));
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(cache.Size(), 1u);
        cache.Store("Other", std::make_unique<Counted>(&deaths));
        EXPECT_EQ(deaths, 1);
    }
    // The two stored items and the one made outside.
    EXPECT_EQ(deaths, 4);
}

} // namespace
