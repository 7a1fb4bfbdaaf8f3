// SPDX-License-Identifier: Apache-2.0
#include "flat/FlatTargetConverter.h"

// The base is constructed before the member, so the description is loaded when writer_ needs its
// tree.
FlatTargetConverter::FlatTargetConverter(const std::string& descriptionPath, ByteSink& output)
    : TargetConverter(descriptionPath), writer_(fileDescription().tree(), output) {}
