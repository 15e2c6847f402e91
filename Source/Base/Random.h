// The two Mersenne Twister generators: g_random for effects that may differ between
// machines, g_gameRandom for the simulation, drawn only by lockstep code in the same order
// on every client and in replays.
#pragma once

#include <cstdint>
#include <random>

extern std::mt19937 g_random;      // seeded with 1 at start-up, reseeded by SeedRandom
extern std::mt19937 g_gameRandom;  // seeded with g_gameSeed, reseeded by SetGameSeed
extern uint32_t g_gameSeed;        // last game seed, already reduced modulo 10000; starts at 1

void SeedRandom(uint32_t seed);
// Reduces the seed modulo 10000, logs "SetGameSeed: %d" and reseeds the game generator.
void SetGameSeed(uint32_t seed);

// The next draw of g_random as a float in [0, 1]; draws of 4294967168 and above give 1.0.
float RandomFloat();
// The next raw draw of the game generator.
uint32_t RandInt();
// The next draw of the game generator as a float in [0, 1], as RandomFloat.
float RandFloat();

// The conversion both float draws use: (float)(double)draw * 2^-32, rounded to nearest.
float DrawToUnitFloat(uint32_t draw);
