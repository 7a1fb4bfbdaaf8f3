// SPDX-License-Identifier: Apache-2.0
// Units run on worker threads come back in the order they were given, whatever order
// they finish in; what a unit throws comes back at its turn; a pool that goes waits for
// the units in work, whose work refers to what their giver owns.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "parallel/OrderedWork.h"

namespace {

// A gate the first unit waits at until the others have finished.
class Gate {
public:
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST(OrderedWork, ResultsComeInTheOrderGivenWhateverOrderTheyFinishIn) {
    Gate gate;
    std::atomic<int> finished{0};
    std::atomic<int> started{0};
    const std::thread::id giver = std::this_thread::get_id();
    std::atomic<bool> onGiver{false};
    OrderedWork<std::string> work(4, [&] {
        ++started;
        if (std::this_thread::get_id() == giver) onGiver = true;
    });
    EXPECT_EQ(work.workers(), 4u);
    work.give([&](unsigned) {
        gate.wait();  // finishes last
        return std::string("first");
    });
    for (int i = 1; i < 4; ++i)
        work.give([&, i](unsigned) {
            if (++finished == 3) gate.open();
            return "unit " + std::to_string(i);
        });
    EXPECT_EQ(work.waiting(), 4u);
    EXPECT_EQ(work.take(), "first");
    EXPECT_EQ(finished.load(), 3) << "the others were done before the first";
    EXPECT_EQ(work.take(), "unit 1");
    EXPECT_EQ(work.take(), "unit 2");
    EXPECT_EQ(work.take(), "unit 3");
    EXPECT_EQ(work.waiting(), 0u);
    EXPECT_FALSE(onGiver.load()) << "the work runs on threads of its own";
}

TEST(OrderedWork, WhatAUnitThrowsComesBackAtItsTurn) {
    OrderedWork<int> work(2, nullptr);
    work.give([](unsigned) { return 1; });
    work.give([](unsigned) -> int { throw std::runtime_error("second failed"); });
    work.give([](unsigned) { return 3; });
    EXPECT_EQ(work.take(), 1);
    try {
        static_cast<void>(work.take());
        ADD_FAILURE() << "the second unit's exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "second failed");
    }
    EXPECT_EQ(work.take(), 3) << "later units are not lost";
}

TEST(OrderedWork, GoingAwayWaitsForTheUnitsInWork) {
    Gate gate;
    std::atomic<int> ran{0};
    std::atomic<bool> inWorkFinished{false};
    {
        OrderedWork<int> work(1, nullptr);
        work.give([&](unsigned) {
            ++ran;
            gate.wait();
            inWorkFinished = true;
            return 0;
        });
        for (int i = 0; i < 5; ++i)
            work.give([&](unsigned) {
                ++ran;
                return 0;
            });
        // The first unit holds the only worker until the pool is going.
        std::thread opener([&] {
            while (ran.load() == 0) std::this_thread::yield();
            gate.open();
        });
        opener.join();
    }
    EXPECT_TRUE(inWorkFinished.load());
}

}  // namespace
