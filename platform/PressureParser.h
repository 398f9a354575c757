// SPDX-License-Identifier: MIT
#pragma once

#include "platform/InsightSource.h"

#include <optional>
#include <string_view>

// A memory pressure file (/proc/pressure/memory, a group's memory.pressure):
//   some avg10=0.12 avg60=0.05 avg300=0.01 total=123456
//   full avg10=0.00 avg60=0.00 avg300=0.00 total=4567
// Empty unless both lines are there, each with its three averages and its
// total; the first line of a kind decides, and fields the kernel may add
// later are passed over. An average above 100 is held to 100. Never throws.
std::optional<PressureFigures> ParsePressure(std::string_view text);
