// SPDX-License-Identifier: Apache-2.0
#include "failure/Interruption.h"

#include <csignal>
#include <mutex>
#include <string>

#include "failure/Failure.h"

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void noteSignal(int signal) { noted = signal; }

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

int interruption() noexcept { return noted; }

void checkInterruption() {
    if (noted == 0) [[likely]]
        return;
    fail(std::string("Error - Interrupted by ") + nameOf(noted) + ": the run ends after the last complete record");
}

void clearInterruption() noexcept { noted = 0; }
