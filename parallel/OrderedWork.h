// SPDX-License-Identifier: Apache-2.0
#pragma once
// Units of work run on a few worker threads, their results taken in the order the units
// were given. The thread that gives the units (the run's own) takes each result in turn
// and does what must happen in order (writing output, printing lines); the workers only
// compute. No thread is started for fewer than two workers' worth of work: a run without
// -j never gets here.
//
// A unit's work returns its result; anything it throws instead is thrown again by take()
// when that unit's turn comes. The owner bounds how far it gives ahead (waiting()), so
// that the results held back for ordering stay few.
//
// When the object goes, units not yet begun are dropped and the ones in work are waited
// for: the work may refer to what its giver owns.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

template <class Result>
class OrderedWork {
public:
    using Work = std::function<Result(unsigned worker)>;

    // `workers` threads; each runs `start` before its first unit (to take the settings of
    // the giving thread, or to keep signals away from it).
    OrderedWork(unsigned workers, std::function<void()> start) {
        threads_.reserve(workers);
        for (unsigned worker = 0; worker < workers; ++worker)
            threads_.emplace_back([this, worker, start] {
                if (start) start();
                serve(worker);
            });
    }
    ~OrderedWork() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();
        }
        workAvailable_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    unsigned workers() const noexcept { return static_cast<unsigned>(threads_.size()); }
    // Units given and not yet taken.
    std::size_t waiting() const {
        const std::lock_guard lock(mutex_);
        return given_ - taken_;
    }

    void give(Work work) {
        {
            const std::lock_guard lock(mutex_);
            slots_.emplace_back();
            queue_.push_back({given_++, std::move(work)});
        }
        workAvailable_.notify_one();
    }

    // The result of the oldest unit not taken yet, once it is done.
    Result take() {
        std::unique_lock lock(mutex_);
        resultReady_.wait(lock, [&] { return slots_.front().done; });
        Slot slot = std::move(slots_.front());
        slots_.pop_front();
        ++taken_;
        lock.unlock();
        if (slot.failure) std::rethrow_exception(slot.failure);
        return std::move(*slot.result);
    }

private:
    struct Queued {
        std::size_t unit;
        Work work;
    };
    struct Slot {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };

    void serve(unsigned worker) {
        for (;;) {
            Queued next;
            {
                std::unique_lock lock(mutex_);
                workAvailable_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            std::optional<Result> result;
            std::exception_ptr failure;
            try {
                result.emplace(next.work(worker));
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                Slot& slot = slots_[next.unit - taken_];
                slot.result = std::move(result);
                slot.failure = failure;
                slot.done = true;
            }
            resultReady_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable resultReady_;
    std::deque<Queued> queue_;
    // The units given and not taken, oldest first.
    std::deque<Slot> slots_;
    std::size_t given_ = 0;
    std::size_t taken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
