// Random generators. std::mt19937 is the standard MT19937 (seeding and tempering), so every
// machine draws the same sequence from the same seed.
#include "Base/Random.h"

#include "Base/Log.h"

std::mt19937 g_random(1u);
uint32_t g_gameSeed = 1u;
std::mt19937 g_gameRandom(1u);

void SeedRandom(uint32_t seed) {
    g_random.seed(seed);
}

void SetGameSeed(uint32_t seed) {
    g_gameSeed = seed % 10000u;
    Log("SetGameSeed: %d", static_cast<int>(g_gameSeed));
    g_gameRandom.seed(g_gameSeed);
}

float DrawToUnitFloat(uint32_t draw) {
    const float scale = 1.0f / 4294967296.0f;  // 2^-32, exact in float
    return static_cast<float>(static_cast<double>(draw)) * scale;
}

float RandomFloat() {
    return DrawToUnitFloat(static_cast<uint32_t>(g_random()));
}

uint32_t RandInt() {
    return static_cast<uint32_t>(g_gameRandom());
}

float RandFloat() {
    return DrawToUnitFloat(RandInt());
}
