// SPDX-License-Identifier: Apache-2.0
#pragma once
// The result of an I/O step whose failure the caller decides about: it may go on, try
// another way, or word the failure for the user and throw it as a Failure (which stays
// the one carrier of the errors that end a run). A result is a value (none for
// IoResult<>) or an IoError, never both, and cannot be dropped unread.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

struct IoError {
    // The system's error number of the call that failed; 0 when the step refused
    // without a failing call (a directory where a file was asked for, say).
    int number = 0;
    // What went wrong, as a sentence the user can read ("Cannot open d.xml: No such
    // file or directory"); empty where the caller words the message from `number`.
    std::string reason;
    // The status a report of the failure shows where the layer above reports by status
    // codes (the XML layer's code of a failed save); 0 otherwise.
    std::uint32_t status = 0;
};

template <typename T = void>
class [[nodiscard]] IoResult {
public:
    IoResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    IoResult(IoError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    // The value of a result that is ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    // The error of a result that is not ok().
    const IoError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, IoError> state_;
};

template <>
class [[nodiscard]] IoResult<void> {
public:
    // Success.
    IoResult() = default;
    IoResult(IoError error) : error_(std::move(error)), failed_(true) {}

    bool ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return ok(); }
    // The error of a result that is not ok() (an empty one for a success).
    const IoError& error() const noexcept { return error_; }

private:
    IoError error_;
    bool failed_ = false;
};

// A failure with the system's error number `number` (0 for none) and an optional reason.
inline IoError ioError(int number, std::string reason = {}) { return IoError{number, std::move(reason), 0}; }
