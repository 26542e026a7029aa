// The random stream: reference MT19937 output and the refill points.
#include <gtest/gtest.h>

#include <random>

#include "world/MTRand.h"

// Pins the first words for seed 14, the world's seed, and for 5489, std::mt19937's default seed.
TEST(Generator, KnownWordsForSeeds) {
    MTRand_int32 rng;
    rng.seed(14);
    const uint32_t expected[] = {2207369835u, 3959502168u, 3320718604u, 2830748054u, 3738458439u};
    for (uint32_t e : expected) EXPECT_EQ(rng.next(), e);

    rng.seed(5489);
    EXPECT_EQ(rng.next(), 3499211612u);
}

// currentPosition is shared across instances. Seeding sets it to 624, so the first draw
// regenerates the block and leaves it at 1, and the 625th draw regenerates it again.
TEST(Generator, RefillsAfterSeedingAndEvery624Words) {
    MTRand_int32 rng;
    rng.seed(14);
    EXPECT_EQ(MTRand_int32::currentPosition(), 624);
    rng.next();  // first draw refills
    EXPECT_EQ(MTRand_int32::currentPosition(), 1);
    for (int i = 1; i < 624; ++i) rng.next();
    EXPECT_EQ(MTRand_int32::currentPosition(), 624);
    rng.next();  // the 625th draw refills again
    EXPECT_EQ(MTRand_int32::currentPosition(), 1);
}

TEST(Generator, AgreesWithStandardMersenneTwisterOverALongRun) {
    // The seeds include 0 and the largest 32-bit value. 200000 words cover about 320 refills, so
    // every refill is compared as well.
    for (uint32_t seed : {14u, 0u, 1u, 0xFFFFFFFFu}) {
        MTRand_int32 rng;
        rng.seed(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 200000; ++i) {
            const uint32_t a = rng.next(), b = static_cast<uint32_t>(reference());
            ASSERT_EQ(a, b) << "seed " << seed << " word " << i;
        }
    }
}

TEST(Generator, InstancesShareOneStream) {
    MTRand_int32 a, b;
    a.seed(14);
    a.next();
    // The state is shared, so b's first draw is seed 14's second word.
    EXPECT_EQ(b.next(), 3959502168u);  // b continues where a left off
}
