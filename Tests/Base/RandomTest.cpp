// Both generators against fixed MT19937 vectors, their independence, and the float
// conversion at the boundary where draws round up to exactly 1.0.
#include "Base/Random.h"

#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Each test reseeds the process-wide generators, so the fixture puts both back to seed 1
// afterwards and no test depends on which one ran before it.
class RandomTest : public ::testing::Test {
protected:
    void TearDown() override {
        SeedRandom(1);
        // Set directly because SetGameSeed would also write a log line.
        g_gameSeed = 1;
        g_gameRandom.seed(1);
    }
};

TEST_F(RandomTest, GeneralGeneratorVectors) {
    SeedRandom(5489);
    EXPECT_EQ(g_random(), 3499211612u);
    SeedRandom(5489);
    // Reseeding restarts the count, so the loop ends on the 10000th output, the well-known check
    // value for MT19937 with seed 5489.
    uint32_t draw = 0;
    for (int i = 0; i < 10000; ++i)
        draw = static_cast<uint32_t>(g_random());
    EXPECT_EQ(draw, 4123659995u);
    SeedRandom(1);
    EXPECT_EQ(g_random(), 1791095845u);
    EXPECT_EQ(g_random(), 4282876139u);
}

TEST_F(RandomTest, GameSeedIsReducedLoggedAndReproducible) {
    struct Row {
        uint32_t seed;
        uint32_t reduced;
        uint32_t firstDraw;
        const char* logged;
    };
    // The rows fit a remainder by 10000: 12345 gives 2345, 10000 gives 0 and 5489 stays. The last
    // row's draw equals the general generator's first output for the same seed.
    const Row rows[] = {
        {12345, 2345, 2837445712u, "0\tSetGameSeed: 2345\n"},
        {10000, 0, 2357136044u, "0\tSetGameSeed: 0\n"},
        {5489, 5489, 3499211612u, "0\tSetGameSeed: 5489\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        LogCapture log;
        SetGameSeed(row.seed);
        EXPECT_EQ(g_gameSeed, row.reduced);
        EXPECT_EQ(RandInt(), row.firstDraw);
        EXPECT_EQ(log.Text(), row.logged);
    }
}

TEST_F(RandomTest, GeneralDrawsLeaveTheGameSequenceAlone) {
    LogCapture log;
    SetGameSeed(777);
    const uint32_t a = RandInt();
    const uint32_t b = RandInt();
    SetGameSeed(777);
    for (int i = 0; i < 50; ++i)
        RandomFloat();
    EXPECT_EQ(RandInt(), a);
    g_random();
    EXPECT_EQ(RandInt(), b);
}

TEST(RandomConversionTest, FloatBoundary) {
    struct Row {
        uint32_t draw;
        float expected;
    };
    // Just below 2^32 floats lie 256 apart. 4294967167 is 127 above 4294967040 and rounds down to
    // it; 4294967168 is exactly halfway, and the tie goes to 2^32, hence 1.0.
    const Row rows[] = {
        {0u, 0.0f},
        {1u, 2.3283064e-10f},
        {4294967167u, 0.99999994f},
        {4294967168u, 1.0f},
        {0xFFFFFFFFu, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.draw);
        EXPECT_EQ(DrawToUnitFloat(row.draw), row.expected);
        EXPECT_LE(DrawToUnitFloat(row.draw), 1.0f);
    }
}

} // namespace
