// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopNotifier.h"

#include <string>
#include <vector>

// Keeps the notifications the program would have shown.
class RecordingNotifier : public DesktopNotifier {
public:
    struct Shown {
        std::string appName;
        std::string summary;
        std::string body;
    };
    std::vector<Shown> shown;
    void Show(const std::string& appName, const std::string& summary, const std::string& body) override
    {
        shown.push_back({appName, summary, body});
    }
};
