// SPDX-License-Identifier: Apache-2.0
#pragma once
// SIGINT and SIGTERM end a run between two records, not in the middle of one: the
// handler only notes the signal, and the conversions look at the note where a record is
// complete (before a record is read, after one is written), as does the reading of an
// input XML document at every piece it reads (XmlInput), so that a long stretch without
// records does not hold the run. The output then holds whole records only, the frame
// prints the failure and "Abnormal Termination", and a save in progress either completes
// or leaves no temporary file. A second signal ends the program at once. SIGPIPE is
// ignored: a write to a closed pipe fails with an error that names the file, instead of
// killing the run half-way through a record. The note is seen by every thread; the
// worker threads of a run leave the signals to the thread that started them
// (blockInterruptionSignals), whose reads they would otherwise not cut short.

// Installs the handlers (once per process).
void installInterruptionHandlers();

// The signal noted, or 0.
int interruption() noexcept;

// Fails with "Error - Interrupted by <signal>: the run ends after the last complete
// record" when a signal was noted.
void checkInterruption();

// Keeps SIGINT and SIGTERM from the calling thread (a worker thread), so that they reach
// the thread that started the run.
void blockInterruptionSignals() noexcept;

// Forgets a noted signal (for tests).
void clearInterruption() noexcept;
