// SPDX-License-Identifier: Apache-2.0
#pragma once
// The worker threads of a legacy-to-XML run with -jN, each with a converter of its own,
// made on that thread when it first works: the units given come back in their order.
// A worker takes the code page of the run's thread and leaves the signals to it. A unit
// whose converter cannot be made (its description does not load again), or that is given
// to a thread that could not take the code page, comes back as `failed`, for the run to
// convert in turn.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "failure/Failure.h"
#include "failure/Interruption.h"
#include "parallel/OrderedWork.h"
#include "text/CodePage.h"

template <class Converter, class Unit, class Outcome>
class UnitWorkers {
public:
    // Makes the converter of worker `worker`, on its thread.
    using Make = std::function<std::unique_ptr<Converter>(unsigned worker)>;
    using Convert = std::function<Outcome(Converter& converter, const Unit& unit)>;
    // What a unit that was not converted comes back as.
    using Failed = Outcome (*)();

    UnitWorkers(unsigned count, Make make, Convert convert, Failed failed)
        : make_(std::move(make)), convert_(std::move(convert)), failed_(std::move(failed)), converters_(count) {
        const CodePage::Setting codePage = CodePage::setting();
        work_.emplace(count, [this, codePage] {
            blockInterruptionSignals();
            if (!CodePage::adopt(codePage)) codePageRefused_ = true;
        });
    }

    // Units given ahead of the one whose turn it is.
    std::size_t window() const noexcept { return 2 * converters_.size(); }

    void give(const Unit& unit) {
        work_->give([this, unit](unsigned worker) {
            if (codePageRefused_) return failed_();
            std::unique_ptr<Converter>& converter = converters_[worker];
            try {
                if (converter == nullptr) converter = make_(worker);
                if (converter == nullptr) return failed_();
                return convert_(*converter, unit);
            } catch (const Failure&) {
                return failed_();
            }
        });
    }
    Outcome take() { return work_->take(); }

private:
    Make make_;
    Convert convert_;
    Failed failed_;
    // Each element is used by its worker's thread only.
    std::vector<std::unique_ptr<Converter>> converters_;
    std::atomic<bool> codePageRefused_{false};
    // Last: its threads end before the converters they use go.
    std::optional<OrderedWork<Outcome>> work_;
};
