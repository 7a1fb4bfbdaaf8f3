// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatTargetConverter.h"

// Sets a flat writer on the description the base, constructed first, has loaded; a worker's
// converter loads it again by path.
FlatTargetConverter::FlatTargetConverter(const std::string& descriptionPath, ByteSink& output)
    : TargetConverter(descriptionPath), writer_(fileDescription().tree(), output) {}

std::unique_ptr<TargetConverter> FlatTargetConverter::forWorker(ByteSink& output) const {
    return std::make_unique<FlatTargetConverter>(fileDescription().path(), output);
}
