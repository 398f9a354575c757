// SPDX-License-Identifier: MIT
#pragma once

#include "platform/InsightSource.h"

// Pressure and compressed swap chosen by the test; none by default.
class FakeInsightSource : public InsightSource {
public:
    InsightReading next;
    int reads = 0;
    InsightReading Read() override
    {
        ++reads;
        return next;
    }
};
