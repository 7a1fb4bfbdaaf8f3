// SPDX-License-Identifier: Apache-2.0
#include "failure/Interruption.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <string>

#include "failure/Failure.h"

namespace {

// Read by every thread of a run: an atomic that needs no lock, which a signal handler may
// set.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteSignal(int signal) { noted.store(signal, std::memory_order_relaxed); }

const char* nameOf(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace

void installInterruptionHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = noteSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a read that waits (a FIFO, a terminal) returns, and the reader
        // looks at the note. SA_RESETHAND: the next signal is not waited for.
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        std::signal(SIGPIPE, SIG_IGN);
    });
}

void blockInterruptionSignals() noexcept {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

int interruption() noexcept { return noted.load(std::memory_order_relaxed); }

void checkInterruption() {
    const int signal = interruption();
    if (signal == 0) [[likely]]
        return;
    fail(std::string("Error - Interrupted by ") + nameOf(signal) + ": the run ends after the last complete record");
}

void clearInterruption() noexcept { noted.store(0, std::memory_order_relaxed); }
