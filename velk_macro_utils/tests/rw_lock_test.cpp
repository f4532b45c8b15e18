#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "velk_macro_utils/rw_lock.hpp"

namespace velk_macro_utils {
namespace {

// Waits until `flag` is set; a helper thread signals that it is about to block.
void wait_for(const std::atomic<bool>& flag) {
    while (!flag.load()) {
        std::this_thread::yield();
    }
}

// Whether `flag` gets set within a few seconds.
bool set_soon(const std::atomic<bool>& flag) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

TEST(RwLock, SharedHoldsCoexist) {
    RwLock lock;
    SharedHold first(lock);
    std::atomic<bool> second_in{false};
    std::thread reader([&] {
        SharedHold second(lock);
        second_in = true;
    });
    // A second reader gets in while the first still holds.
    EXPECT_TRUE(set_soon(second_in));
    first.release();
    reader.join();
}

TEST(RwLock, DowngradeLeavesNoGapForAWriter) {
    RwLock lock;
    int value = 0;
    std::atomic<bool> writer_started{false};
    std::atomic<bool> writer_done{false};

    ExclusiveHold exclusive(lock);
    value = 1;
    std::thread writer([&] {
        writer_started = true;
        ExclusiveHold hold(lock);
        value = 2;
        writer_done = true;
    });
    wait_for(writer_started);
    // Give the writer time to block in `lock`; the check below holds however
    // long it takes, the pause only makes a faulty downgrade likely to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SharedHold shared = std::move(exclusive).downgrade();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(writer_done.load());
    shared.release();
    writer.join();
    EXPECT_EQ(value, 2);
}

TEST(RwLock, DowngradedHoldIsShared) {
    RwLock lock;
    ExclusiveHold exclusive(lock);
    SharedHold shared = std::move(exclusive).downgrade();
    std::atomic<bool> reader_in{false};
    std::thread reader([&] {
        SharedHold other(lock);
        reader_in = true;
    });
    // A reader gets in beside the downgraded hold, which is shared now.
    EXPECT_TRUE(set_soon(reader_in));
    shared.release();
    reader.join();
}

TEST(RwLock, ReleasesWhenAHolderUnwinds) {
    RwLock lock;
    EXPECT_THROW(
        {
            SharedHold hold(lock);
            throw std::runtime_error("fatal");
        },
        std::runtime_error);
    EXPECT_THROW(
        {
            ExclusiveHold hold(lock);
            throw std::runtime_error("fatal");
        },
        std::runtime_error);
    EXPECT_THROW(
        {
            ExclusiveHold hold(lock);
            SharedHold shared = std::move(hold).downgrade();
            throw std::runtime_error("fatal");
        },
        std::runtime_error);
    ExclusiveHold again(lock);  // hangs if any hold above leaked
}

// Readers check a pair that writers always change together; writers also
// downgrade and check that the pair is still the one they wrote.
TEST(RwLock, StressKeepsPairsWhole) {
    RwLock lock;
    long a = 0;
    long b = 0;
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                if ((i + t) % 7 == 0) {
                    ExclusiveHold hold(lock);
                    const long mine = a + 1 + t;
                    a = mine;
                    b = -mine;
                    SharedHold shared = std::move(hold).downgrade();
                    if (a != mine || b != -mine) {
                        ++torn;
                    }
                } else {
                    SharedHold hold(lock);
                    if (a != -b) {
                        ++torn;
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace velk_macro_utils
