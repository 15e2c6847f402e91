// The contact queue against a front-to-back scan with a strict comparison: random keys with
// many ties, keys at and beyond the limit, NaN and infinities, contacts that never became
// eligible, and re-keying in every direction.
#include "Physics/ContactQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// What the scan chooses: the first eligible contact whose key is below the limit and below
// every earlier candidate's.
int ScanChoice(const std::vector<float>& keys, const std::vector<bool>& eligible, float limit) {
    int chosen = -1;
    float best = limit;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (eligible[i] && keys[i] < best) {
            best = keys[i];
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

TEST(ContactQueueTest, ChoosesWhatTheScanChoosesThroughRandomUpdates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Few distinct values, so that ties are common; the limits themselves among them.
    const float pool[] = {-3.0f, -2.0f, -1.0f, -0.5f, -0.01f, -0.0f, 0.0f, 0.25f, nan, -inf, inf};
    std::mt19937 random(77);
    const auto draw = [&] {
        if (random() % 4 == 0)
            return -static_cast<float>(random() % 1000) / 256.0f;
        return pool[random() % (sizeof pool / sizeof pool[0])];
    };
    const struct {
        int count;
        float limit;
    } rows[] = {{0, 0.0f}, {1, 0.0f}, {2, -0.01f}, {7, 0.0f}, {64, -0.01f}, {333, 0.0f}, {1024, -0.01f}};
    ContactQueue queue;
    for (const auto& row : rows) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(testing::Message() << row.count << " contacts, limit " << row.limit << ", round " << round);
            std::vector<float> keys(static_cast<size_t>(row.count), 0.0f);
            std::vector<bool> eligible(static_cast<size_t>(row.count), false);
            queue.Reset(row.count, row.limit);
            for (int i = 0; i < row.count; ++i) {
                if (random() % 5 == 0)
                    continue;
                keys[static_cast<size_t>(i)] = draw();
                eligible[static_cast<size_t>(i)] = true;
                queue.Add(i, keys[static_cast<size_t>(i)]);
            }
            queue.Build();
            ASSERT_EQ(queue.Top(), ScanChoice(keys, eligible, row.limit));
            for (int step = 0; step < 4 * row.count; ++step) {
                // Mostly the current choice, as the passes do, else any contact.
                const int top = queue.Top();
                const int contact = top >= 0 && random() % 2 ? top : static_cast<int>(random() % static_cast<uint32_t>(row.count));
                const float key = draw();
                if (eligible[static_cast<size_t>(contact)])
                    keys[static_cast<size_t>(contact)] = key;
                queue.Update(contact, key);
                ASSERT_EQ(queue.Top(), ScanChoice(keys, eligible, row.limit)) << "step " << step;
            }
        }
    }
}

} // namespace
